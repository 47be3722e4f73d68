#pragma once
// An RGBA image in memory, top row first, and writing it as PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace wp {

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, top row first

    bool Empty() const { return width <= 0 || height <= 0; }
    // Channels 0-1; (0, 0) is the top-left pixel. Clamped to the image.
    vec4 Pixel(int x, int y) const;
    // Mean colour of a rectangle (clamped to the image).
    vec4 Average(int x0, int y0, int x1, int y1) const;
};

// False with `error` when the file cannot be written.
bool WritePng(const std::string& path, const PixelImage& image, std::string& error);

}  // namespace wp
