#pragma once
// Input for one frame at a time, as the touch controls and the desktop give
// it: named axes and buttons held until changed, touches with their motion
// since the last frame, buttons pressed for the next frame only.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace playertest {

class PlayerInput : public wp::InputSource {
public:
    std::map<std::string, float> axes;
    std::map<std::string, bool> buttons;
    std::vector<wp::Touch> touches;
    std::vector<std::string> presses;  // down in the next frame only

    void Read(wp::RawInput& into, float) override {
        for (auto& [name, v] : axes) into.axes.emplace_back(name, v);
        for (auto& [name, held] : buttons) into.buttons.emplace_back(name, held);
        for (auto& name : presses) into.buttonsPressed.push_back(name);
        presses.clear();
        into.touches.insert(into.touches.end(), touches.begin(), touches.end());
    }
};

inline PlayerInput& AddPlayerInput(wp::Scene& scene) {
    return scene.GetSystem<wp::Input>().AddSource<PlayerInput>();
}

}  // namespace playertest
