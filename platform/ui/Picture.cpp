/*
 * Turns image files or ready-made bytes into Picture objects. Both ways end in FromPixels, which
 * fixes the buffer size and gives out the id.
 */
#include "platform/ui/Picture.h"

#include <atomic>

#include <stb/stb_image.h>

#include "platform/core/Assets.h"

namespace wp {
namespace {
// Starts at 1, so 0 stays the id of a Picture that did not come from FromPixels.
std::atomic<uint32_t> nextPictureId{1};
}

std::shared_ptr<Picture> Picture::FromPixels(int width, int height, std::vector<uint8_t> rgba, std::string name) {
    auto p = std::make_shared<Picture>();
    p->width = width;
    p->height = height;
    p->rgba = std::move(rgba);
    // Makes the buffer fit the size: a 2x2 picture needs 16 bytes, so 12 bytes gain one opaque
    // white pixel and extra bytes are cut.
    p->rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    p->id = nextPictureId++;
    p->path = std::move(name);
    return p;
}

std::shared_ptr<Picture> Picture::LoadFile(const std::string& path, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds; `channels` only reports the file's own count.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = "picture '" + path + "' could not be decoded: " + (why ? why : "unknown reason");
        return nullptr;
    }
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return FromPixels(w, h, std::move(pixels), path);
}

void RegisterPictureLoader() {
    Assets::RegisterLoader(Picture::kAssetKind, [](const std::string& fullPath, std::string& error) {
        return std::static_pointer_cast<const void>(Picture::LoadFile(fullPath, error));
    });
}

}  // namespace wp
