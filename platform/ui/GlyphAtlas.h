#pragma once
// The glyph atlas: one 8-bit coverage texture holding every rasterised glyph.
// It starts small and doubles (height first, then width) when a glyph does
// not fit and growing is allowed; pixels already placed never move, so glyph
// rectangles stay valid and only the texture size (and so the UVs) changes. The renderer uploads
// it when `Dirty()` says so and then calls `ClearDirty()`.

#include <cstdint>
#include <vector>

namespace wp {

struct AtlasRect {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, y down from the top row
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 512, int height = 512, int maxSize = 4096);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Row by row from the top, one coverage byte (0-255) per pixel.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    // Reserves a w × h area (plus a one-pixel gutter) and copies `coverage`
    // (row by row, `pitch` bytes apart) into it. False when even the largest
    // atlas is full, or, with `mayGrow` false, when the atlas as it is is full.
    bool Add(int w, int h, const uint8_t* coverage, int pitch, AtlasRect& out, bool mayGrow = true);
    // Forgets every glyph and goes back to the size it was made with.
    void Clear();

    bool Dirty() const { return dirty_; }
    void ClearDirty() { dirty_ = false; }
    // Bumped at every change of content or size.
    uint64_t Version() const { return version_; }
    // Bumped by Clear(): glyph rectangles from before are invalid.
    uint64_t Generation() const { return generation_; }

private:
    bool Grow();

    int width_, height_, maxSize_;
    int firstWidth_, firstHeight_;
    std::vector<uint8_t> pixels_;
    // Shelf packing: glyphs go left to right on rows ("shelves"); a glyph takes
    // the first shelf tall enough with room left, else a new shelf below.
    // When the atlas gets wider every shelf gains room on its right.
    struct Shelf {
        int y, height, x;
    };
    std::vector<Shelf> shelves_;
    int shelvesBottom_ = 0;
    bool dirty_ = true;
    uint64_t version_ = 1;
    uint64_t generation_ = 1;
};

}  // namespace wp
