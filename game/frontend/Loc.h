#pragma once
// Loc: one name in the twelve languages, indexed by the language index
// (0 English, the base and the lookup key; 1 Spanish ... 11 Italian).

#include <array>
#include <string>

#include "platform/core/Fields.h"

namespace game {

inline constexpr int kLanguages = 12;

struct Loc {
    std::array<std::string, kLanguages> values;

    static void Describe(wp::FieldBuilder<Loc>& b) { b.Field("values", &Loc::values); }
};

}  // namespace game
