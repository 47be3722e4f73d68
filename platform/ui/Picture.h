#pragma once
// A picture: decoded RGBA pixels for images (flags, icons, sprites).
// Loaded as the asset kind "picture" from PNG, JPEG, TGA or BMP files;
// the renderer uploads the pixels once per picture, keyed by `id`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wp {

struct Picture {
    static constexpr const char* kAssetKind = "picture";

    int width = 0;
    int height = 0;
    // Row by row from the top row down, 4 bytes per pixel (R, G, B, A).
    std::vector<uint8_t> rgba;
    // Unique for the run; never reused, so a renderer may cache by it.
    uint32_t id = 0;
    std::string path;

    // A picture made in code (tests, generated icons); gets a fresh id.
    static std::shared_ptr<Picture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                               std::string name = {});
    // Decodes a file; nullptr with `error` set when it cannot.
    static std::shared_ptr<Picture> LoadFile(const std::string& path, std::string& error);
};

// Registers the "picture" asset loader (RegisterUIComponents calls it).
void RegisterPictureLoader();

}  // namespace wp
