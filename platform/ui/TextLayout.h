#pragma once
// Line layout of a text from its shaped paragraphs: line breaks at "\n",
// wrapping at spaces and between CJK characters (inside a word only when the
// word alone is wider than the line), and colours from rich-text spans.
// Results are in canvas units with the font size applied; pixels come later.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/RichText.h"

namespace wp {

struct LayoutGlyph {
    float x = 0;         // from the line's start to the pen
    float offsetX = 0;   // shaping offsets
    float offsetY = 0;
    int face = 0;
    uint32_t glyph = 0;
    uint32_t byte = 0;   // offset in the plain text of the character it draws
    Color color;
    bool fromMarkup = false;  // coloured by a rich-text tag (else the style's colour)
};

struct LayoutLine {
    size_t first = 0, count = 0;  // range in TextLayout::glyphs
    float width = 0;
    uint32_t byteBegin = 0, byteEnd = 0;  // plain-text range of the line
};

struct TextLayout {
    std::vector<LayoutGlyph> glyphs;
    std::vector<LayoutLine> lines;
    float width = 0;       // widest line
    float lineHeight = 0;  // distance between baselines
    float ascender = 0;    // baseline below the top of the first line
    int notdefCount = 0;
    float Height() const { return lines.empty() ? 0 : lineHeight * static_cast<float>(lines.size()); }
    // Pen position of a plain-text byte offset (a caret), x from the line start.
    vec2 CaretPosition(uint32_t byte) const;  // y: line index
};

struct Font;

struct TextStyle {
    float fontSize = 14;
    float lineSpacing = 1;
    int language = -1;           // -1: the font library's language
    const Font* font = nullptr;  // faces tried before the library's chain; nullptr: the chain alone
    Color color;
};

// `wrapWidth` <= 0 means no wrapping.
TextLayout LayOutText(const RichText& text, const TextStyle& style, float wrapWidth);

// Width and height of a plain string on one line per "\n".
vec2 MeasureText(std::string_view text, float fontSize, int language = -1);

}  // namespace wp
