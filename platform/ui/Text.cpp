/*
 * Turns a string into positioned glyph quads in two cached stages. Refresh parses the markup when
 * the string or the rich-text switch changed, and Layout breaks the result into lines when that,
 * the width or a style value changed. Emit and CaretLocal both start from Layout and place lines
 * with LineOrigin, so a caret lands where the glyphs are drawn. Quads leave here with atlas pixel
 * rectangles, which UISystem turns into texture coordinates later.
 */
#include "platform/ui/Text.h"

#include <cmath>

#include "platform/ui/FontLibrary.h"

namespace wp {

// The order must match TextAnchor, whose numeric values LineOrigin also splits into row and
// column.
std::span<const char* const> EnumNames(TextAnchor) {
    static const char* const names[] = {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
    return names;
}

void Text::Describe(TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    t.Field("text", &Text::text);
    t.Field("fontSize", &Text::fontSize, Between(1, 1000, "canvas units"));
    t.Field("alignment", &Text::alignment);
    t.Field("wrap", &Text::wrap);
    t.Field("richText", &Text::richText);
    t.Field("lineSpacing", &Text::lineSpacing, Between(0, 100, "lines"));
    t.Field("language", &Text::language, Between(-1, kLanguageCount - 1, "language index, -1 the library's"));
    t.Field("font", &Text::font);
    // The private members are caches rebuilt from the fields above and the font library, so there
    // is no state to declare.
    t.NoState();
}

void Text::Refresh() {
    // The flag parsed_ is needed because an empty string with richText off equals the initial keys
    // without ever having been parsed.
    if (parsed_ && parsedText_ == text && parsedRich_ == richText) return;
    parsedText_ = text;
    parsedRich_ = richText;
    parsed_ = true;
    if (richText) {
        rich_ = ParseRichText(text);
    } else {
        // Resetting the whole result drops colour spans left from an earlier parse with markup.
        rich_ = {};
        rich_.plain = text;
    }
    // Layout does not compare the string itself, so a new parse has to invalidate it here.
    laidOut_ = false;
}

const std::string& Text::PlainText() {
    Refresh();
    return rich_.plain;
}

const TextLayout& Text::Layout(float width) {
    Refresh();
    // With language -1 the glyph forms follow the library's language, so a change there must also
    // miss the cache.
    int libraryLanguage = FontLibrary::Instance().Language();
    if (!laidOut_ || width != layoutWidth_ || fontSize != layoutSize_ || lineSpacing != layoutSpacing_ ||
        language != layoutLanguage_ || libraryLanguage != layoutLibraryLanguage_ || font.data != layoutFont_) {
        TextStyle style;
        style.fontSize = static_cast<float>(fontSize);
        style.lineSpacing = lineSpacing;
        style.language = language;
        style.font = font.Get();
        layout_ = LayOutText(rich_, style, width);
        laidOut_ = true;
        layoutWidth_ = width;
        layoutSize_ = fontSize;
        layoutSpacing_ = lineSpacing;
        layoutLanguage_ = language;
        layoutLibraryLanguage_ = libraryLanguage;
        layoutFont_ = font.data;
    }
    // One layout is kept at a time. A call with another width overwrites it, and references
    // returned earlier then show the new contents.
    return layout_;
}

vec2 Text::PreferredSize() {
    // Width 0 turns wrapping off, so for a wrapped text this replaces the layout that Emit used.
    const TextLayout& l = Layout(0);
    return {l.width, l.Height()};
}

vec2 Text::LineOrigin(const TextLayout& l, size_t line, const Rect& rect) const {
    // Anchors are numbered row by row, three to a row: MiddleRight is 5, which gives column 2 and
    // row 1.
    int a = static_cast<int>(alignment);
    int column = a % 3, row = a / 3;
    float x = rect.min.x;
    if (column == 1) x = rect.Center().x - l.lines[line].width * 0.5f;
    else if (column == 2) x = rect.max.x - l.lines[line].width;
    float blockTop = rect.max.y;
    float h = l.Height();
    // With y up, a block 40 high centred in a rectangle from 0 to 100 has its top at 50 + 20 = 70.
    if (row == 1) blockTop = rect.Center().y + h * 0.5f;
    else if (row == 2) blockTop = rect.min.y + h;
    float baseline = blockTop - l.ascender - l.lineHeight * static_cast<float>(line);
    return {x, baseline};
}

vec2 Text::CaretLocal(uint32_t byte, const Rect& rect) {
    const TextLayout& l = Layout(wrap ? rect.Size().x : 0);
    // LineOrigin indexes the line list, so a layout without lines must leave before it.
    if (l.lines.empty()) return rect.min;
    vec2 c = l.CaretPosition(byte);
    vec2 origin = LineOrigin(l, static_cast<size_t>(c.y), rect);
    return {origin.x + c.x, origin.y};
}

void Text::Emit(DrawContext& ctx, const Rect& rect) {
    const TextLayout& l = Layout(wrap ? rect.Size().x : 0);
    FontLibrary& fonts = FontLibrary::Instance();
    GlyphAtlas& atlas = fonts.Atlas();
    float pixelScale = ctx.pixelsPerUnit;
    // Rounds to whole pixels: size 14 at 1.3 pixels per unit gives 18, and `unit` becomes 14 / 18.
    // The floor of 1 keeps that division valid for tiny scales.
    int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelScale)));
    // Glyph bitmaps are made at `pixelSize`; this turns their pixels into canvas units.
    float unit = static_cast<float>(fontSize) / static_cast<float>(pixelSize);
    uint64_t generation = atlas.Generation();
    for (size_t li = 0; li < l.lines.size(); ++li) {
        const LayoutLine& line = l.lines[li];
        vec2 origin = LineOrigin(l, li, rect);
        for (size_t i = line.first; i < line.first + line.count; ++i) {
            const LayoutGlyph& g = l.glyphs[i];
            const AtlasGlyph& ag = fonts.Glyph(g.face, g.glyph, pixelSize);
            if (atlas.Generation() != generation) {
                // The atlas started over while adding this glyph: earlier quads
                // of this frame point at old places; they are rebuilt next layout.
                generation = atlas.Generation();
            }
            if (!ag.valid || ag.rect.w == 0) continue;
            vec2 pen = origin + vec2(g.x + g.offsetX, g.offsetY);
            Rect q;
            // The vertical bearing is the glyph's top above the baseline, so its height is
            // subtracted to get the bottom: bearing 10 and height 13 put it 3 pixels below.
            q.min = {pen.x + static_cast<float>(ag.bearingX) * unit,
                     pen.y + static_cast<float>(ag.bearingY - ag.rect.h) * unit};
            q.max = q.min + vec2(static_cast<float>(ag.rect.w), static_cast<float>(ag.rect.h)) * unit;
            // Atlas UVs are filled in by the system once the frame's glyphs are all in.
            Color base = g.fromMarkup ? g.color : color;
            // A markup colour replaces the text's rgb but is still multiplied by its alpha, so
            // fading the text fades coloured parts too. Unmarked glyphs use 1 there because base.a
            // already is that alpha.
            Color c{base.r * tint.r, base.g * tint.g, base.b * tint.b, base.a * (g.fromMarkup ? color.a : 1.0f) * tint.a};
            UIQuad& quad = ctx.Add(q, c, UITexture::Glyphs);
            quad.uvMin = vec2(static_cast<float>(ag.rect.x), static_cast<float>(ag.rect.y));
            quad.uvMax = vec2(static_cast<float>(ag.rect.x + ag.rect.w), static_cast<float>(ag.rect.y + ag.rect.h));
        }
    }
}

}  // namespace wp
