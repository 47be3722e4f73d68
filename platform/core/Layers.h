#pragma once
// The project's table of layer names. Objects carry a layer index 0-31;
// physics filters by masks built from these names.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace wp {

using LayerMask = uint32_t;

namespace Layers {
inline constexpr int kCount = 32;
inline constexpr int kDefault = 0;
inline constexpr int kIgnoreRaycast = 2;
inline constexpr int kGround = 3;
inline constexpr int kUI = 5;

// -1 when no layer has that name.
int Index(std::string_view name);
const std::string& Name(int index);
// Renames a layer: the project table is data, set before a scene loads.
void SetName(int index, std::string name);
// A mask of the named layers; unknown names add nothing.
LayerMask Mask(std::initializer_list<std::string_view> names);
inline LayerMask Bit(int index) { return index >= 0 && index < kCount ? (1u << index) : 0u; }
}  // namespace Layers

}  // namespace wp
