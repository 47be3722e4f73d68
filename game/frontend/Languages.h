#pragma once
// The language index as every per-language table reads it. The profile only
// ever holds 0-11, but it is trusted as stored: an index outside that range
// reads entry 0 (English) rather than past the end of a table.

#include "game/frontend/Loc.h"

namespace game {

inline int TableIndex(int language) { return language >= 0 && language < kLanguages ? language : 0; }

// Fixed texts: entries 1-11 for their languages, English for everything else
// (0, negatives, 12 and up), which is the same thing.
inline int FixedTextIndex(int language) { return TableIndex(language); }

}  // namespace game
