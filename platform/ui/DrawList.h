#pragma once
// What the interface draws this frame, for the renderer: textured, tinted
// quads in canvas order. Screen-space canvases come sorted by sort order
// (lowest first, drawn first) and their corners are screen pixels (origin
// bottom-left, y up, z 0); world-space canvases have world-space corners and
// are drawn by every camera whose culling mask has the canvas' layer.
//
// Texture coordinates: (0,0) is the top-left pixel of the picture or atlas,
// u to the right, v down. Atlas UVs are computed when the list is built, so
// read them together with the atlas size of the same frame.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UIRect.h"

namespace wp {

class Canvas;
struct Picture;

enum class UITexture : uint8_t {
    White,     // no texture: the colour alone
    Glyphs,    // the glyph atlas (coverage in one channel, used as alpha)
    Picture,   // `picture`'s RGBA pixels
    Camera,    // the texture a camera renders into, named by UIDrawList::cameraTextures[cameraTexture]
};

struct UIQuad {
    vec3 corners[4];  // bottom-left, bottom-right, top-right, top-left
    vec2 uvMin{0};    // texture coordinates of the top-left corner
    vec2 uvMax{1};    // and of the bottom-right corner
    Color color;
    UITexture texture = UITexture::White;
    const Picture* picture = nullptr;  // kept alive by UIDrawList::pictures until the next layout
    uint32_t cameraTexture = 0;        // index into UIDrawList::cameraTextures
    bool clipped = false;
    Rect clip;  // screen pixels; only when `clipped`
};

struct UICanvasDraw {
    // For telling canvases apart only: the canvas may be destroyed between
    // the layout and the frame's drawing.
    const Canvas* canvas = nullptr;
    bool worldSpace = false;
    int sortOrder = 0;
    // The canvas object's layer at layout time, copied so the renderer can
    // pick a camera's canvases by its culling mask without touching the canvas.
    int layer = 0;
    size_t first = 0, count = 0;  // range in UIDrawList::quads
};

struct UIDrawList {
    std::vector<UIQuad> quads;
    std::vector<UICanvasDraw> canvases;  // screen-space ones in drawing order, then world-space ones
    uint64_t frame = 0;                  // bumped at every layout
    // Pictures the quads show, held so that an image destroyed after the
    // layout (deferred destruction runs before drawing) leaves them valid.
    std::vector<std::shared_ptr<const Picture>> pictures;
    // Camera target names (Camera::targetTexture) the quads show; the renderer
    // resolves them to the textures it drew this frame.
    std::vector<std::string> cameraTextures;
    void Clear() {
        quads.clear();
        canvases.clear();
        pictures.clear();
        cameraTextures.clear();
    }
    uint32_t CameraTextureIndex(std::string_view name) {
        for (size_t i = 0; i < cameraTextures.size(); ++i)
            if (cameraTextures[i] == name) return uint32_t(i);
        cameraTextures.emplace_back(name);
        return uint32_t(cameraTextures.size() - 1);
    }
};

// Helper for widgets: emits one quad for `rect` (own units) through `toOut`
// (own units → screen pixels or world space), optional UVs.
struct DrawContext {
    UIDrawList* list = nullptr;
    mat4 toOut{1};
    bool worldSpace = false;
    float pixelsPerUnit = 1;  // screen pixels (or atlas pixels) per own unit, for crisp text
    bool clipped = false;
    Rect clip;
    double time = 0;

    UIQuad& Add(const Rect& rect, Color color, UITexture texture = UITexture::White, vec2 uvMin = vec2(0),
                vec2 uvMax = vec2(1));
};

}  // namespace wp
