#include "platform/core/Layers.h"

#include <array>

namespace wp {
namespace {

std::array<std::string, Layers::kCount>& Table() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[3] = "Ground";
        n[4] = "Water";
        n[5] = "UI";
        n[6] = "Player";
        n[7] = "Creature";
        n[8] = "Sensor";
        n[9] = "Attack";
        n[10] = "Collect";
        n[11] = "Obstacle";
        n[12] = "Effect";
        n[13] = "Minimap";
        return n;
    }();
    return names;
}

}  // namespace

int Layers::Index(std::string_view name) {
    auto& t = Table();
    for (int i = 0; i < kCount; ++i)
        if (!t[i].empty() && t[i] == name) return i;
    return -1;
}

const std::string& Layers::Name(int index) {
    static const std::string empty;
    return index >= 0 && index < kCount ? Table()[index] : empty;
}

void Layers::SetName(int index, std::string name) {
    if (index >= 0 && index < kCount) Table()[index] = std::move(name);
}

LayerMask Layers::Mask(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    for (auto n : names) m |= Bit(Index(n));
    return m;
}

}  // namespace wp
