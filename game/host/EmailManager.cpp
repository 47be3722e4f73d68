/*
 * Registers with the host on each enable and turns the reply into either a hidden object or a line
 * of text. OnEnable goes through SetEmail and ShowAD to hostcalls::Call. The reply comes back
 * through the operation "setEmail", so the name sent in OnEnable and the one listed in Describe
 * have to stay the same.
 */
#include "game/host/EmailManager.h"

#include "game/host/HostCalls.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#ifndef WILDPAW_MAIL_DOMAIN
// Applies only when the build defines no domain of its own.
#define WILDPAW_MAIL_DOMAIN "example.com"
#endif

namespace game {

void EmailManager::Describe(wp::TypeBuilder<EmailManager>& t) {
    t.Field("EmailNum", &EmailManager::EmailNum);
    t.Field("TestValue", &EmailManager::TestValue);
    t.Op("setEmail", &EmailManager::setEmail);
    t.Op("Reset", &EmailManager::Reset);
    t.NoState();
}

std::string_view EmailManager::MailDomain() { return WILDPAW_MAIL_DOMAIN; }

void EmailManager::OnEnable() {
    SetEmail(Object()->Name(), "setEmail", TestValue);
    if (auto* button = GetComponent<wp::Button>()) button->SetEnabled(false);
}

void EmailManager::SetEmail(std::string_view objectName, std::string_view answerMethod, std::string_view testValue) {
    ShowAD("SetEmail", objectName, answerMethod, testValue);
}

void EmailManager::setEmail(std::string value) {
    if (value == "-1") {
        wp::Log::Debug("隐藏" + Object()->Name());
        Object()->SetActive(false);
        return;
    }
    // The host gives only the mailbox name; the domain is the game's own.
    if (EmailNum) EmailNum->SetText("客服邮箱：" + value + "@" + std::string(MailDomain()));
}

void EmailManager::ShowAD(std::string_view method, std::string_view a, std::string_view b, std::string_view c) {
    hostcalls::Call(*this, method, a, b, c);
}

void EmailManager::Reset() {
    wp::Log::Debug("邮箱检测器已就绪");
    // A mail line that is already assigned survives the reset; only a null one is searched for.
    if (!EmailNum) EmailNum = GetComponentInChildren<wp::Text>(true);
}

}  // namespace game
