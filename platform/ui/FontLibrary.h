#pragma once
// Fonts for every interface text: a fallback chain of faces, shaping with
// HarfBuzz, rasterising with FreeType into the shared glyph atlas.
//
// The chain (in order): Noto Sans (Latin, Cyrillic, Turkish), Noto Sans
// Devanagari, Noto Sans CJK (the collection's face is picked by language, so
// Japanese text gets Japanese glyph forms and Korean text Korean ones), and
// DejaVu Sans last. Each code point goes to the first face that has it;
// spaces, punctuation and combining marks stay with the face before them so a
// Hindi word and its trailing colon shape as one run.
//
// Shaping works in em units (1 = the font size), independent of size, and is
// cached per string, language and font; only rasterised glyphs depend on pixel size.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"
#include "platform/ui/GlyphAtlas.h"

namespace wp {

struct FontSource {
    // A font file: absolute (the fonts of Debian's packages) or under the content folder.
    std::string path;
    int faceIndex = 0;
    // A collection whose face is chosen by the language (Noto Sans CJK: JP 0, KR 1, SC 2, TC 3).
    bool byLanguage = false;

    static void Describe(FieldBuilder<FontSource>& b) {
        b.Field("file", &FontSource::path).Field("face", &FontSource::faceIndex).Field("byLanguage", &FontSource::byLanguage);
    }
};

// A font as a data asset of kind "font", named by texts: a file listing faces,
//   {"faces": [{"file": "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"}]}
// tried before the library's chain, which stays behind them for every
// character they lack (so any language still shows).
struct Font {
    static constexpr const char* kAssetKind = "font";
    std::vector<FontSource> faces;
    static void Describe(FieldBuilder<Font>& b) { b.Field("faces", &Font::faces); }
};

struct ShapedGlyph {
    int face = 0;           // loaded face number (FontLibrary's own)
    uint32_t glyph = 0;     // glyph index in that face; 0 is .notdef (a box)
    uint32_t cluster = 0;   // byte offset of the first character it draws
    float advance = 0;      // em
    float offsetX = 0;      // em
    float offsetY = 0;      // em
};

struct ShapedText {
    std::vector<ShapedGlyph> glyphs;  // in visual order (all our scripts run left to right)
    int notdefCount = 0;              // glyphs no face could draw
    float width = 0;                  // em, sum of advances
};

// A rasterised glyph: where it is in the atlas and how it sits on the pen.
struct AtlasGlyph {
    AtlasRect rect;
    int bearingX = 0;  // pixels from the pen to the bitmap's left edge
    int bearingY = 0;  // pixels from the baseline up to the bitmap's top edge
    bool valid = false;
};

// Line metrics of the first face, in em.
struct LineMetrics {
    float ascender = 0.9f;
    float descender = -0.25f;  // negative: below the baseline
    float lineGap = 0;
    float LineHeight() const { return ascender - descender + lineGap; }
};

// Language indices 0–11: English, Spanish, Russian, Portuguese, Japanese,
// Chinese (simplified), Hindi, German, Korean, Turkish, French, Italian.
constexpr int kLanguageCount = 12;
const char* LanguageTag(int language);  // BCP 47 tag, "en" outside 0–11

class FontLibrary {
public:
    // The one library every text shares (the atlas is a single texture).
    static FontLibrary& Instance();

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The Debian font paths.
    static std::vector<FontSource> DefaultChain();
    // Replaces the chain (clears shaping and glyph caches). A file that is
    // missing is logged once and skipped.
    void SetChain(std::vector<FontSource> chain);
    const std::vector<FontSource>& Chain() const { return chain_; }

    // Language used by texts that do not name their own (-1 there).
    void SetLanguage(int language) { language_ = language; }
    int Language() const { return language_; }

    // One paragraph (no line breaks) shaped in `language` (-1: the library's),
    // with `font`'s faces first when one is given. The reference stays valid
    // until the cache drops it, after hundreds of other new strings; copy
    // what you keep.
    const ShapedText& Shape(std::string_view text, int language = -1, const Font* font = nullptr);
    // Strings the cache keeps shaped: at most two generations of this many.
    static constexpr size_t kShapeGeneration = 512;
    size_t ShapedTextCount() const;

    // Rasterises (or finds) a glyph at `pixelSize` pixels per em. A full
    // atlas grows when it filled within this many glyph lookups of its start;
    // filled more slowly, it starts over at its first size instead.
    const AtlasGlyph& Glyph(int face, uint32_t glyph, int pixelSize);
    static constexpr uint64_t kRefillLookups = uint64_t(1) << 18;

    // Of the first face that opens (`font`'s first when one is given).
    LineMetrics Metrics(const Font* font = nullptr);
    GlyphAtlas& Atlas() { return atlas_; }
    // Number of faces loaded so far, and the file behind one (for tests and logs).
    int LoadedFaceCount() const;
    std::string FaceName(int face) const;

private:
    // The faces to try for `language`, missing ones left out.
    std::vector<int> ChainFaces(int language, const Font* font);
    // Puts a rasterised glyph into the atlas (growing it or starting it over); false when it cannot.
    bool Place(int w, int h, const uint8_t* coverage, int pitch, AtlasRect& rect);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<FontSource> chain_;
    int language_ = 0;
    // Made at the size a session of the game fills within its first minutes
    // (a few sizes of the glyphs of a language or two), so it does not grow
    // in steps, each a larger copy, while the game is played.
    GlyphAtlas atlas_{1024, 1024};
};

}  // namespace wp
