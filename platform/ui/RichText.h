#pragma once
// Rich-text colour markup: `<color=#rrggbb>` or `<color=#rrggbbaa>` (or a few
// colour names) … `</color>`, nested. Anything that is not a well-formed
// colour tag, such as `<b>`, `<color=#12>` or a stray `</color>`, is kept as
// typed. An opening tag that is never closed colours the rest of the text.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace wp {

struct ColorSpan {
    size_t begin = 0;  // byte range in RichText::plain
    size_t end = 0;
    Color color;
};

struct RichText {
    std::string plain;             // the text without markup
    std::vector<ColorSpan> spans;  // innermost colour wins: later spans are inner ones
};

RichText ParseRichText(std::string_view text);
// "#rrggbb", "#rrggbbaa" or a colour name; false when it is none of these.
bool ParseColor(std::string_view value, Color& out);
// The colour of byte `at` of the plain text: the innermost span, or `base`.
Color ColorAt(const RichText& rich, size_t at, Color base);

}  // namespace wp
