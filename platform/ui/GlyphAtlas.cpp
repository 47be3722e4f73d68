/*
 * Packs glyph bitmaps into one growing coverage texture. Add looks for a shelf that suits the
 * glyph, opens a new one below the last if none does, and otherwise calls Grow and searches again.
 * Clear empties the shelves and bumps the generation, so holders of old rectangles can tell that
 * theirs are void.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace wp {

GlyphAtlas::GlyphAtlas(int width, int height, int maxSize)
    : width_(width),
      height_(height),
      maxSize_(maxSize),
      firstWidth_(width),
      firstHeight_(height),
      pixels_(static_cast<size_t>(width) * height, 0) {}

void GlyphAtlas::Clear() {
    if (width_ != firstWidth_ || height_ != firstHeight_) {
        width_ = firstWidth_;
        height_ = firstHeight_;
        // Swapping in a fresh vector also gives back the larger buffer, which resizing would keep.
        std::vector<uint8_t>(static_cast<size_t>(width_) * height_, 0).swap(pixels_);
    } else {
        std::fill(pixels_.begin(), pixels_.end(), 0);
    }
    shelves_.clear();
    shelvesBottom_ = 0;
    dirty_ = true;
    ++version_;
    ++generation_;
}

bool GlyphAtlas::Grow() {
    // The sides double in turn: 512x512 becomes 512x1024, then 1024x1024.
    if (height_ < maxSize_ && height_ <= width_) {
        height_ *= 2;  // rows are appended below: nothing moves
        pixels_.resize(static_cast<size_t>(width_) * height_, 0);
        return true;
    }
    if (width_ < maxSize_) {
        int newWidth = width_ * 2;
        // A wider row shifts where every later row starts in the buffer, so rows are copied one by
        // one.
        std::vector<uint8_t> wider(static_cast<size_t>(newWidth) * height_, 0);
        for (int y = 0; y < height_; ++y)
            std::memcpy(&wider[static_cast<size_t>(y) * newWidth], &pixels_[static_cast<size_t>(y) * width_], width_);
        pixels_ = std::move(wider);
        width_ = newWidth;
        return true;
    }
    return false;
}

bool GlyphAtlas::Add(int w, int h, const uint8_t* coverage, int pitch, AtlasRect& out, bool mayGrow) {
    const int pw = w + 1, ph = h + 1;  // the gutter keeps bilinear sampling from bleeding
    // Without this check a glyph too big for the largest atlas would make it grow to full size
    // before failing.
    if (pw > maxSize_ || ph > maxSize_) return false;
    Shelf* shelf = nullptr;
    // With ph 11, shelves 11 to 21 high will do; one of 22 counts as too tall.
    for (;;) {
        // A shelf not much taller than the glyph, so small glyphs do not waste tall rows.
        for (Shelf& s : shelves_)
            if (ph <= s.height && ph * 2 > s.height && s.x + pw <= width_) {
                shelf = &s;
                break;
            }
        if (shelf) break;
        if (pw <= width_ && shelvesBottom_ + ph <= height_) {
            shelves_.push_back({shelvesBottom_, ph, 0});
            shelvesBottom_ += ph;
            shelf = &shelves_.back();
            break;
        }
        if (!mayGrow || !Grow()) return false;
    }
    out = {shelf->x, shelf->y, w, h};
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels_[static_cast<size_t>(out.y + y) * width_ + out.x], coverage + static_cast<size_t>(y) * pitch,
                    w);
    shelf->x += pw;
    dirty_ = true;
    ++version_;
    return true;
}

}  // namespace wp
