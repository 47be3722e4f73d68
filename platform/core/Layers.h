#pragma once
// The table of layer names. Objects carry a layer index 0-31; physics filters
// by masks built from these names, cameras draw by them.
//
// The engine names only its own layers: Default (0), Ignore Raycast (2),
// Ground (3), UI (5) and Minimap (13). Every other index is the game's: its
// project file (content/project.json, read at start-up) names them before the
// first scene loads, and tests name what they need. The table is global and
// main-thread only, like the collision matrix that goes with it.

#include <array>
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
inline constexpr int kMinimap = 13;
bool IsEngineLayer(int index);

// -1 when no layer has that name.
int Index(std::string_view name);
// "" for an unnamed layer.
const std::string& Name(int index);
// Names one of the game's layers (renaming it if it had a name). False with
// `error` when the index is outside 0-31 or an engine layer's, or the name is
// empty or already names another layer.
bool Define(int index, std::string name, std::string& error);
// Back to the engine's layers only.
void Reset();
// The whole table, so whoever names layers for a while can put it back.
using Table = std::array<std::string, kCount>;
Table Snapshot();
void Restore(const Table& table);

// A mask of the named layers; unknown names add nothing.
LayerMask Mask(std::initializer_list<std::string_view> names);
inline LayerMask Bit(int index) { return index >= 0 && index < kCount ? (1u << index) : 0u; }
}  // namespace Layers

// A layer mask as a component field. Scene files write it as layer names,
//     "collisionLayers": ["Ground", "Default"]
// or "Everything" for every layer; code uses it as a LayerMask.
struct LayerMaskField {
    LayerMask bits = 0;
    constexpr LayerMaskField() = default;
    constexpr LayerMaskField(LayerMask mask) : bits(mask) {}  // NOLINT: a mask is a mask
    constexpr operator LayerMask() const { return bits; }     // NOLINT
};

}  // namespace wp
