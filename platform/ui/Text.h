#pragma once
// A text: a string drawn in its rectangle with a font size, colour,
// alignment, line breaks ("\n") and wrapping at the rectangle's width.
// With `richText` on, `<color=#rrggbb>` / `<color=#rrggbbaa>` … `</color>`
// colour parts of it (nested); other tags are shown as typed.
//
// Shaping is cached per string by the font library and the line layout here
// until the string, size or width changes, so a text that stays the same
// costs only its quads each frame.

#include <span>
#include <string>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"

namespace wp {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
std::span<const char* const> EnumNames(TextAnchor);

class Text : public Graphic {
    WP_COMPONENT(Text)

    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // false: lines run past the right edge
    bool richText = true;
    float lineSpacing = 1;  // times the font's line height
    int language = -1;  // language index for glyph forms; -1: the font library's
    Asset<Font> font;   // a font file ("fonts/title.json") tried before the library's chain; none: the chain

    static void Describe(TypeBuilder<Text>& t);

    void SetText(std::string s) { text = std::move(s); }
    const std::string& GetText() const { return text; }

    // The layout for a width (<= 0: no wrapping), cached.
    const TextLayout& Layout(float width);
    // Size the text wants on one line per "\n" (canvas units).
    vec2 PreferredSize();
    // The text without markup.
    const std::string& PlainText();

    void Emit(DrawContext& ctx, const Rect& rect) override;
    // Where a glyph of the last emitted layout starts, relative to `rect` (carets).
    vec2 CaretLocal(uint32_t byte, const Rect& rect);

private:
    void Refresh();
    vec2 LineOrigin(const TextLayout& l, size_t line, const Rect& rect) const;

    // Cache keys.
    std::string parsedText_;
    bool parsedRich_ = false;
    bool parsed_ = false;
    RichText rich_;
    TextLayout layout_;
    bool laidOut_ = false;
    float layoutWidth_ = 0;
    int layoutSize_ = 0;
    float layoutSpacing_ = 0;
    int layoutLanguage_ = 0;
    std::shared_ptr<const void> layoutFont_;  // held, so a new font can never reuse its address
    int layoutLibraryLanguage_ = 0;
};

}  // namespace wp
