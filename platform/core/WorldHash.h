#pragma once
// One number for the state of a world: what a replayed run prints at its end,
// and what the replay test compares with the number stored beside the
// recording. It takes in every scene object (templates excepted) in scene
// order: name, tag, layer, both active flags and the local position, rotation
// and scale; and every component on it: type, enabled flag and each
// serialised field through the field lists (references by the order of the
// object they name, assets by path).
//
// Floats count by their bits, with -0 taken as 0 and every NaN as one, so the
// same run gives the same number in any build of the same code, and any
// difference at all in position, health or timer shows. FNV-1a, 64 bits.

#include <cstdint>
#include <string>

namespace wp {

class Scene;

uint64_t WorldHash(const Scene& scene);
// 16 lower-case hex digits.
std::string HashText(uint64_t hash);

}  // namespace wp
