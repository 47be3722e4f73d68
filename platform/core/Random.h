#pragma once
// The game's one seeded random source: PCG32 (O'Neill, pcg-random.org, XSH-RR 64/32).
// Same seed, same sequence, on every machine and compiler.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace wp {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    // Uniform float in [0, 1], both ends included.
    float Value();
    // Uniform float in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform integer in [min, max): the upper end is excluded; min when max <= min.
    int Range(int min, int max);
    // Uniform point inside the unit disc.
    vec2 InsideUnitCircle();
    // Uniform index into a container of `count` entries (count > 0).
    size_t Index(size_t count);

    // The generator's whole state (position and stream), for the world hash.
    uint64_t Position() const { return state_; }
    uint64_t Stream() const { return inc_; }

    template <class T>
    const T& Element(const std::vector<T>& items) {
        return items[Index(items.size())];
    }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
};

}  // namespace wp
