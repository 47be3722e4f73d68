/*
 * Runs the exchange between a service button and the host, with the strings in names_ choosing the
 * host methods. Enabling sends the registration, the reply arrives through a subclass operation
 * that calls Answer, and a press of the Button ends in Click. Both outgoing paths leave through
 * ShowAD.
 */
#include "game/host/ServiceButton.h"

#include "game/host/HostCalls.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace game {

void ServiceButton::Describe(wp::TypeBuilder<ServiceButton>& t) {
    t.Field("TestValue", &ServiceButton::TestValue);
    t.Field("FirstEnable", &ServiceButton::FirstEnable);
    t.Op("Reset", &ServiceButton::Reset);
    t.NoState();
}

void ServiceButton::ShowAD(std::string_view method) { hostcalls::Call(*this, method); }

void ServiceButton::ShowAD(std::string_view method, std::string_view a, std::string_view b, std::string_view c) {
    hostcalls::Call(*this, method, a, b, c);
}

void ServiceButton::Reset() { wp::Log::Debug(names_.ready); }

void ServiceButton::Register(std::string_view objectName, std::string_view answerMethod, std::string_view testValue) {
    ShowAD(names_.registration, objectName, answerMethod, testValue);
}

void ServiceButton::OnEnable() {
    Register(Object()->Name(), names_.answer, TestValue);
    // Guards only the listener: the registration above repeats on each enable, while a second
    // listener would send one click to the host twice.
    if (FirstEnable) return;
    FirstEnable = true;
    if (auto* button = GetComponent<wp::Button>()) button->AddListener([this] { Click(); });
}

void ServiceButton::Answer(const std::string& value) {
    // Only the exact "-1" hides; anything else, an empty value too, is an offer.
    if (value != "-1") return;
    wp::Log::Debug("隐藏" + Object()->Name());
    Object()->SetActive(false);
}

void ServiceButton::Click() { ShowAD(names_.click); }

}  // namespace game
