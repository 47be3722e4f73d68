#pragma once
// EmailManager: the customer-service mail line of the publisher's services.
// Each time it is enabled it registers with the host under its object's name
// ("SetEmail", answered by "setEmail") and switches off a Button on its object
// (the line is display only). The answer "-1" hides the object; any other
// value is the mailbox name, shown with the game's fixed mail domain (a build
// setting, WILDPAW_MAIL_DOMAIN). Without an answer the line keeps its text.

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace wp {
class Text;
}

namespace game {

class EmailManager : public wp::Component {
    WP_COMPONENT(EmailManager)

public:
    wp::Text* EmailNum = nullptr;  // the mail line
    std::string TestValue = "-1";  // third argument of the registration

    static void Describe(wp::TypeBuilder<EmailManager>& t);

    // The part after the at sign, fixed at build time.
    static std::string_view MailDomain();

    void SetEmail(std::string_view objectName, std::string_view answerMethod, std::string_view testValue);
    void setEmail(std::string value);
    void ShowAD(std::string_view method, std::string_view a, std::string_view b, std::string_view c);

    // Authoring reset: the ready text to the log, and the first text at or below
    // the object as the mail line when none is set.
    void Reset();

protected:
    void OnEnable() override;
};

}  // namespace game
