/*
 * Produces a repeatable number sequence from a 64-bit state. Every draw goes through NextU32,
 * which returns a mix of the current state and steps it forward; the other methods shape that
 * output. The number and order of draws are therefore part of the result: one extra call shifts
 * everything drawn after it.
 */
#include "platform/core/Random.h"

#include <cmath>

namespace wp {

void Random::Seed(uint64_t seed) {
    state_ = 0;
    // The increment has to be odd for the state to run through its full period.
    inc_ = (seed << 1u) | 1u;
    NextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    NextU32();
}

uint32_t Random::NextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // Rotates right by the top five bits of the state. The & 31 matters when rot is 0, since
    // shifting a 32-bit value by 32 is undefined.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::Value() {
    // 24 bits spread over [0, 1] so that both 0 and 1 can come up.
    return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    float v = min + (max - min) * Value();
    // The max >= min test leaves reversed ranges alone, where results above max are normal.
    return v > max && max >= min ? max : v;  // guard against rounding past the end
}

int Random::Range(int min, int max) {
    // An empty range draws nothing, so the sequence does not advance.
    if (max <= min) return min;
    return min + static_cast<int>(Index(static_cast<size_t>(static_cast<int64_t>(max) - min)));
}

// The high half of the 64-bit product is the index. Low halves under 2^32 mod count are drawn
// again, since they would favour some indices; for count 3 that is only the value 0. One call may
// thus use several draws. The count must fit in 32 bits.
size_t Random::Index(size_t count) {
    // Lemire's nearly divisionless bounded draw, without modulo bias.
    uint64_t m = static_cast<uint64_t>(NextU32()) * count;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < count) {
        uint32_t threshold = static_cast<uint32_t>(-static_cast<uint32_t>(count) % count);
        while (low < threshold) {
            m = static_cast<uint64_t>(NextU32()) * count;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<size_t>(m >> 32);
}

vec2 Random::InsideUnitCircle() {
    float angle = Range(0.0f, 6.28318530718f);
    // The root spreads points evenly by area: half of them must fall inside radius 0.707, not 0.5.
    float radius = std::sqrt(Value());
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

}  // namespace wp
