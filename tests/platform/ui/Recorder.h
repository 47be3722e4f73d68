/*
 * Records operations as text in the order they arrive, so a test can compare the whole list and
 * see what ran, how often and with which argument.
 */
#pragma once
// A component that records the operations interface bindings call on it.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace wp::test {

class UIRecorder : public Component {
    WP_COMPONENT(UIRecorder)

    std::vector<std::string> calls;

    // A UIBinding names its operation by these strings, so they have to match what the tests put
    // there.
    static void Describe(TypeBuilder<UIRecorder>& t) {
        t.Op("OpenPanel", &UIRecorder::OpenPanel);
        t.Op("ChangeLanguage", &UIRecorder::ChangeLanguage);
        t.Op("SetSound", &UIRecorder::SetSound);
        t.Op("SetName", &UIRecorder::SetName);
        t.Op("ChangePos", &UIRecorder::ChangePos);
    }
    void OpenPanel(int i) { calls.push_back("OpenPanel(" + std::to_string(i) + ")"); }
    void ChangeLanguage(int i) { calls.push_back("ChangeLanguage(" + std::to_string(i) + ")"); }
    // std::to_string writes six decimals, so 0.5f is recorded as "SetSound(0.500000)".
    void SetSound(float f) { calls.push_back("SetSound(" + std::to_string(f) + ")"); }
    void SetName(std::string s) { calls.push_back("SetName(" + s + ")"); }
    void ChangePos() { calls.push_back("ChangePos()"); }
};

}  // namespace wp::test
