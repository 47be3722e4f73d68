#pragma once
// Input for one frame at a time: axes held until changed, keys tapped for the next frame only.

#include <map>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace wptest {

class FrameInput : public wp::InputSource {
public:
    std::map<std::string, float> axes;
    std::vector<wp::Key> taps;  // down in the next frame

    void Read(wp::RawInput& into, float) override {
        for (auto& [name, v] : axes) into.axes.emplace_back(name, v);
        for (wp::Key k : taps) into.keysPressed.set(static_cast<size_t>(k));
        taps.clear();
    }
};

inline FrameInput& AddFrameInput(wp::Scene& scene) { return scene.GetSystem<wp::Input>().AddSource<FrameInput>(); }

}  // namespace wptest
