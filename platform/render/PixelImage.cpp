/*
 * Reads colours from an RGBA byte image and saves it as PNG. Average sums what Pixel returns, so
 * both work in 0-1 channels and give transparent black for an empty image. The stb writer's
 * functions are compiled into this file alone, as statics.
 */
#include "platform/render/PixelImage.h"

#include <algorithm>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace wp {

vec4 PixelImage::Pixel(int x, int y) const {
    if (Empty()) return vec4(0);
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // Widened to size_t before multiplying, so large images don't overflow int. In an image 4
    // wide, pixel (1, 2) starts at byte 36.
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

vec4 PixelImage::Average(int x0, int y0, int x1, int y1) const {
    if (Empty()) return vec4(0);
    x0 = std::clamp(x0, 0, width - 1);
    // x1 and y1 are exclusive and pushed at least one past the start, so the area is never 0:
    // Average(5, 0, 5, 1) still reads column 5.
    x1 = std::clamp(x1, x0 + 1, width);
    y0 = std::clamp(y0, 0, height - 1);
    y1 = std::clamp(y1, y0 + 1, height);
    vec4 sum(0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += Pixel(x, y);
    return sum / float((x1 - x0) * (y1 - y0));
}

bool WritePng(const std::string& path, const PixelImage& image, std::string& error) {
    if (image.Empty()) {
        error = path + ": nothing to write (empty image)";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        error = path + ": cannot write the PNG file";
        return false;
    }
    return true;
}

}  // namespace wp
