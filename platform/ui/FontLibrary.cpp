#include "platform/ui/FontLibrary.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/ui/Utf8.h"

namespace wp {
namespace {

constexpr const char* kLanguageTags[kLanguageCount] = {"en", "es", "ru", "pt", "ja", "zh-Hans",
                                                         "hi", "de", "ko", "tr", "fr", "it"};
constexpr int kMaxPixelSize = 256;

// Face of Noto Sans CJK Regular.ttc to use for a language.
int CjkFaceFor(int language) {
    switch (language) {
        case 4: return 0;   // Japanese
        case 8: return 1;   // Korean
        default: return 2;  // simplified Chinese for Chinese and for Han text in any other language
    }
}

bool Neutral(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

}  // namespace

const char* LanguageTag(int language) {
    return language >= 0 && language < kLanguageCount ? kLanguageTags[language] : "en";
}

struct FontLibrary::Impl {
    struct Face {
        std::string path;
        int index = 0;
        hb_blob_t* blob = nullptr;
        hb_face_t* hbFace = nullptr;
        hb_font_t* hbFont = nullptr;
        float upem = 1000;
        FT_Face ft = nullptr;  // opened on first rasterisation
        // The size last set on ft, so Glyph sets it only on a change. Glyph clamps sizes to at
        // least 1, so 0 forces the first call.
        int ftPixelSize = 0;
    };

    FT_Library ft = nullptr;
    std::vector<Face> faces;
    std::map<std::pair<std::string, int>, int> faceByFile;  // -1: could not be opened (logged once)
    std::map<std::string, hb_blob_t*> blobByFile;
    // Shaped strings in generations. Numbers in texts change often
    // (experience, health, damage), so every string shaped once would pile
    // up for as long as the game runs. Instead a full generation becomes the
    // previous one and the one before it is dropped; a string found in the
    // previous generation moves up. Texts on screen stay shaped and the memory
    // held levels off within minutes.
    std::unordered_map<std::string, ShapedText> shapeCache;          // this generation
    std::unordered_map<std::string, ShapedText> shapeCachePrevious;  // the one before
    std::unordered_map<uint64_t, AtlasGlyph> glyphCache;
    uint64_t atlasGeneration = 0;
    uint64_t lookupsSinceStart = 0;  // glyphs asked for since the atlas started (over)
    hb_buffer_t* buffer = nullptr;
    bool loggedNoFonts = false;

    ~Impl() {
        for (Face& f : faces) {
            if (f.ft) FT_Done_Face(f.ft);
            hb_font_destroy(f.hbFont);
            hb_face_destroy(f.hbFace);
            hb_blob_destroy(f.blob);
        }
        for (auto& [path, blob] : blobByFile) hb_blob_destroy(blob);
        if (buffer) hb_buffer_destroy(buffer);
        if (ft) FT_Done_FreeType(ft);
    }

    int Open(const std::string& path, int index) {
        auto key = std::make_pair(path, index);
        if (auto it = faceByFile.find(key); it != faceByFile.end()) return it->second;
        // One mapping of a file for all its faces (the CJK collection has four):
        // FreeType reads the same bytes, so what shaping and drawing touch of a
        // face shared with another is not read in, and resident, twice.
        hb_blob_t* blob = nullptr;
        if (auto it = blobByFile.find(path); it != blobByFile.end()) blob = hb_blob_reference(it->second);
        else if ((blob = hb_blob_create_from_file_or_fail(path.c_str()))) blobByFile[path] = hb_blob_reference(blob);
        unsigned count = blob ? hb_face_count(blob) : 0;
        if (!blob || static_cast<unsigned>(index) >= count) {
            Log::Error("ui: font '" + path + "' (face " + std::to_string(index) +
                       ") could not be opened; the next font in the chain is used");
            if (blob) hb_blob_destroy(blob);
            faceByFile[key] = -1;
            return -1;
        }
        Face f;
        f.path = path;
        f.index = index;
        f.blob = blob;
        f.hbFace = hb_face_create(blob, static_cast<unsigned>(index));
        f.hbFont = hb_font_create(f.hbFace);
        unsigned upem = hb_face_get_upem(f.hbFace);
        f.upem = static_cast<float>(upem);
        hb_font_set_scale(f.hbFont, static_cast<int>(upem), static_cast<int>(upem));
        faces.push_back(f);
        int id = static_cast<int>(faces.size()) - 1;
        faceByFile[key] = id;
        return id;
    }

    // Glyph 0 is .notdef, so a character mapped to it counts as lacking.
    bool Has(int face, char32_t cp) {
        hb_codepoint_t g = 0;
        return hb_font_get_nominal_glyph(faces[face].hbFont, cp, &g) && g != 0;
    }
};

FontLibrary& FontLibrary::Instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()), chain_(DefaultChain()) {
    impl_->buffer = hb_buffer_create();
}

FontLibrary::~FontLibrary() = default;

std::vector<FontSource> FontLibrary::DefaultChain() {
    return {
        {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0, false},
        {"/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 0, false},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, true},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, false},
    };
}

void FontLibrary::SetChain(std::vector<FontSource> chain) {
    chain_ = std::move(chain);
    impl_->shapeCache.clear();
    impl_->shapeCachePrevious.clear();
    // Faces stay loaded (their numbers stay valid for glyphs in the atlas);
    // forgetting failed opens lets a corrected path be tried again.
    std::erase_if(impl_->faceByFile, [](const auto& e) { return e.second < 0; });
    impl_->loggedNoFonts = false;
}

size_t FontLibrary::ShapedTextCount() const { return impl_->shapeCache.size() + impl_->shapeCachePrevious.size(); }

int FontLibrary::LoadedFaceCount() const { return static_cast<int>(impl_->faces.size()); }

std::string FontLibrary::FaceName(int face) const {
    if (face < 0 || face >= LoadedFaceCount()) return {};
    const auto& f = impl_->faces[static_cast<size_t>(face)];
    return f.path + "#" + std::to_string(f.index);
}

// Opens the font's own faces first, then the chain's, and returns their numbers in order of
// preference. Failed and repeated faces are left out, so the list can be empty.
std::vector<int> FontLibrary::ChainFaces(int language, const Font* font) {
    std::vector<int> faces;
    auto add = [&](const FontSource& s) {
        // Relative files are the game's own, under the content folder.
        std::string path = !s.path.empty() && s.path.front() != '/' ? Assets::Resolve(s.path) : s.path;
        int face = path.empty() ? -1 : impl_->Open(path, s.byLanguage ? CjkFaceFor(language) : s.faceIndex);
        if (face >= 0 && std::find(faces.begin(), faces.end(), face) == faces.end()) faces.push_back(face);
    };
    if (font)
        for (const FontSource& s : font->faces) add(s);
    for (const FontSource& s : chain_) add(s);
    return faces;
}

const ShapedText& FontLibrary::Shape(std::string_view text, int language, const Font* font) {
    if (language < 0) language = language_;
    std::string key = std::to_string(language);
    // A font by its faces, so two files naming the same faces share their shapes.
    if (font)
        for (const FontSource& s : font->faces) key += '\x1e' + s.path + '#' + std::to_string(s.faceIndex) + (s.byLanguage ? "L" : "");
    key += '\x1f';
    key.append(text);
    auto& cache = impl_->shapeCache;
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    if (cache.size() >= kShapeGeneration) {
        impl_->shapeCachePrevious.clear();
        impl_->shapeCachePrevious.swap(cache);
    }
    // Moved as a node, so a reference handed out before stays valid.
    if (auto node = impl_->shapeCachePrevious.extract(key)) return cache.insert(std::move(node)).position->second;

    std::vector<int> chainFaces = ChainFaces(language, font);

    ShapedText out;
    struct Char {
        uint32_t offset;
        int face;
    };
    std::vector<Char> chars;
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    int previous = -1;
    for (size_t pos = 0; pos < text.size();) {
        uint32_t offset = static_cast<uint32_t>(pos);
        char32_t cp = utf8::Next(text, pos);
        int chosen = -1;
        if (previous >= 0 && Neutral(hb_unicode_script(unicode, cp)) && impl_->Has(previous, cp)) chosen = previous;
        for (size_t i = 0; chosen < 0 && i < chainFaces.size(); ++i)
            if (impl_->Has(chainFaces[i], cp)) chosen = chainFaces[i];
        if (chosen < 0) chosen = previous >= 0 ? previous : (chainFaces.empty() ? -1 : chainFaces[0]);
        chars.push_back({offset, chosen});
        previous = chosen;
    }

    if (chainFaces.empty()) {
        if (!impl_->loggedNoFonts) Log::Error("ui: no font of the chain could be opened; texts are not drawn");
        impl_->loggedNoFonts = true;
        out.notdefCount = static_cast<int>(chars.size());
        return cache.emplace(std::move(key), std::move(out)).first->second;
    }

    hb_buffer_t* buf = impl_->buffer;
    hb_language_t lang = hb_language_from_string(LanguageTag(language), -1);
    for (size_t start = 0; start < chars.size();) {
        size_t end = start;
        while (end < chars.size() && chars[end].face == chars[start].face) ++end;
        int face = chars[start].face;
        uint32_t byteStart = chars[start].offset;
        uint32_t byteEnd = end < chars.size() ? chars[end].offset : static_cast<uint32_t>(text.size());
        hb_buffer_clear_contents(buf);
        // The whole text goes in as context so shaping at run edges sees its neighbours.
        hb_buffer_add_utf8(buf, text.data(), static_cast<int>(text.size()), byteStart,
                           static_cast<int>(byteEnd - byteStart));
        hb_buffer_set_language(buf, lang);
        hb_buffer_guess_segment_properties(buf);
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_shape(impl_->faces[face].hbFont, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        float em = 1.0f / impl_->faces[face].upem;
        for (unsigned i = 0; i < n; ++i) {
            ShapedGlyph g;
            g.face = face;
            g.glyph = info[i].codepoint;
            g.cluster = info[i].cluster;
            g.advance = static_cast<float>(pos[i].x_advance) * em;
            g.offsetX = static_cast<float>(pos[i].x_offset) * em;
            g.offsetY = static_cast<float>(pos[i].y_offset) * em;
            if (g.glyph == 0) ++out.notdefCount;
            out.width += g.advance;
            out.glyphs.push_back(g);
        }
        start = end;
    }
    out.glyphs.shrink_to_fit();
    return cache.emplace(std::move(key), std::move(out)).first->second;
}

// The loop stops at the first face that opened. If that face has no horizontal extents, or no face
// opened, the defaults stay: a line height of 0.9 + 0.25 + 0 = 1.15 em.
LineMetrics FontLibrary::Metrics(const Font* font) {
    LineMetrics m;
    for (int face : ChainFaces(language_, font)) {
        hb_font_extents_t ext{};
        if (hb_font_get_h_extents(impl_->faces[face].hbFont, &ext)) {
            float em = 1.0f / impl_->faces[face].upem;
            m.ascender = static_cast<float>(ext.ascender) * em;
            m.descender = static_cast<float>(ext.descender) * em;
            m.lineGap = static_cast<float>(ext.line_gap) * em;
        }
        break;
    }
    return m;
}

const AtlasGlyph& FontLibrary::Glyph(int face, uint32_t glyph, int pixelSize) {
    static const AtlasGlyph kNone{};
    if (face < 0 || face >= LoadedFaceCount()) return kNone;
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (impl_->atlasGeneration != atlas_.Generation()) {
        impl_->glyphCache.clear();
        impl_->atlasGeneration = atlas_.Generation();
    }
    ++impl_->lookupsSinceStart;
    uint64_t key = (static_cast<uint64_t>(face) << 48) | (static_cast<uint64_t>(pixelSize) << 32) | glyph;
    if (auto it = impl_->glyphCache.find(key); it != impl_->glyphCache.end()) return it->second;

    AtlasGlyph out;
    Impl::Face& f = impl_->faces[static_cast<size_t>(face)];
    if (!impl_->ft && FT_Init_FreeType(&impl_->ft) != 0) {
        Log::Error("ui: FreeType could not be started; texts are not drawn");
        impl_->ft = nullptr;
        return impl_->glyphCache.emplace(key, out).first->second;
    }
    unsigned size = 0;
    const char* bytes = f.ft ? nullptr : hb_blob_get_data(f.blob, &size);
    if (!f.ft && FT_New_Memory_Face(impl_->ft, reinterpret_cast<const FT_Byte*>(bytes), static_cast<FT_Long>(size),
                                    f.index, &f.ft) != 0) {
        Log::Error("ui: font '" + f.path + "' could not be read for drawing");
        f.ft = nullptr;
        return impl_->glyphCache.emplace(key, out).first->second;
    }
    if (f.ftPixelSize != pixelSize) {
        FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(pixelSize));
        f.ftPixelSize = pixelSize;
    }
    if (FT_Load_Glyph(f.ft, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(f.ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f.ft->glyph->bitmap;
        out.bearingX = f.ft->glyph->bitmap_left;
        out.bearingY = f.ft->glyph->bitmap_top;
        out.valid = true;
        if (bm.width > 0 && bm.rows > 0)
            out.valid = Place(static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch, out.rect);
    }
    return impl_->glyphCache.emplace(key, out).first->second;
}

bool FontLibrary::Place(int w, int h, const uint8_t* coverage, int pitch, AtlasRect& rect) {
    if (atlas_.Add(w, h, coverage, pitch, rect, false)) return true;
    // Full. Filled soon after it started, it holds what the texts in use
    // need: it grows. Filled over a long time, it mostly holds glyphs no text
    // shows any more (the language before, sizes of a closed panel): it starts
    // over at its first size, so each language the player picks does not keep
    // its glyphs, and the atlas its larger size, for the rest of the session.
    // Texts notice the new generation and lay themselves out again.
    if (impl_->lookupsSinceStart < kRefillLookups && atlas_.Add(w, h, coverage, pitch, rect, true)) return true;
    atlas_.Clear();
    impl_->glyphCache.clear();
    impl_->atlasGeneration = atlas_.Generation();
    impl_->lookupsSinceStart = 0;
    return atlas_.Add(w, h, coverage, pitch, rect, true);
}

}  // namespace wp
