#pragma once
// What the three publisher service buttons (MoreGameManager, PolicyManager,
// ZhuxiaoManager) share. Each time it is enabled the button registers with the
// host under its object's name and its answer method; the answer "-1" hides
// its object, any other value leaves it as the scene shows it. The first
// enable hangs the click handler on the Button of the same object, so a click
// reaches the host once however often the button was enabled. The buttons
// only forward: the host opens the service.

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace game {

class ServiceButton : public wp::Component {
    WP_COMPONENT(ServiceButton)

public:
    std::string TestValue = "-1";  // third argument of the registration
    bool FirstEnable = false;      // the click handler is attached

    static void Describe(wp::TypeBuilder<ServiceButton>& t);

    // Host calls without arguments and with three strings.
    void ShowAD(std::string_view method);
    void ShowAD(std::string_view method, std::string_view a, std::string_view b, std::string_view c);

    // Authoring reset: the ready text to the log.
    void Reset();

protected:
    struct Names {
        const char* ready;         // log text of Reset
        const char* registration;  // host method of the registration
        const char* answer;        // answer operation the host calls
        const char* click;         // host method of a click
    };
    explicit ServiceButton(Names names) : names_(names) {}

    void Register(std::string_view objectName, std::string_view answerMethod, std::string_view testValue);
    void Answer(const std::string& value);
    void Click();

    void OnEnable() override;

private:
    Names names_;
};

}  // namespace game
