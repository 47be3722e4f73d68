#pragma once
// A component that takes host messages: one operation with a string, one without.

#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace wptest {

class HostReceiver : public wp::Component {
    WP_COMPONENT(HostReceiver)
    static void Describe(wp::TypeBuilder<HostReceiver>& t) {
        t.Op("setValue", &HostReceiver::setValue).Op("CallBack", &HostReceiver::CallBack);
        t.Op("SetCount", &HostReceiver::SetCount);
    }
    std::vector<std::string> values;
    int callbacks = 0;
    int count = 0;
    void setValue(std::string v) { values.push_back(std::move(v)); }
    void CallBack() { ++callbacks; }
    void SetCount(int n) { count = n; }  // takes an int: a host message cannot call it
};

inline HostReceiver* AddReceiver(wp::Scene& scene, const std::string& name) {
    return scene.CreateObject(name)->AddComponent<HostReceiver>();
}

}  // namespace wptest
