#pragma once
// The OpenGL 3.3 renderer. It draws every active camera of a scene: cameras
// with a target texture into that texture, the others into the 3D view, which
// is rendered at `renderScale` times the output size and then scaled up, so
// the interface drawn afterwards stays sharp.
//
// A frame: Render(scene, ...) (world, particles, the scene's interface) →
// DrawTriangles2D / DrawText (overlays) → Present (to the window) or
// ReadImage (screenshots).
// Needs a current GL 3.3 core context for its whole life.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/PixelImage.h"

namespace wp {

class Scene;

struct RenderOptions {
    float renderScale = 1;  // 3D view size relative to the output, 0.1-1
    bool shadows = true;    // global switch; each light's own shadow mode applies too
    // Draw the scene's interface (UISystem) and particle effects. World-space
    // canvases and particles (and world sprites, always) go into the view of
    // every camera (screen or texture) whose culling mask has their object's
    // layer, depth-tested against the world; the screen-space canvases go
    // over the scaled-up view at full size.
    bool drawInterface = true;
    bool drawParticles = true;
};

struct RenderStats {
    int drawCalls = 0;
    size_t triangles = 0;      // submitted this frame, shadow passes included
    size_t mainTriangles = 0;  // submitted by the screen cameras' colour passes
    int instances = 0;
    int visibleProps = 0;
    int visibleAnimals = 0;
    int cameras = 0;
    bool shadowPass = false;
    int uiQuads = 0;     // interface quads drawn (screen and world space, summed over cameras)
    int particles = 0;   // particle billboards drawn, summed over cameras
    int sprites = 0;     // world sprites drawn, summed over cameras
};

// One vertex of interface geometry, in output pixels with (0, 0) at the top left.
struct Vertex2D {
    vec2 position;
    vec2 uv;
    vec4 color;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles shaders and makes the shared meshes; false with `error` on failure.
    bool Init(std::string& error);

    void Render(Scene& scene, int outputWidth, int outputHeight, const RenderOptions& options);
    // Interface drawing over the finished 3D view. `texture` 0 is plain white;
    // a camera target's texture comes from TargetTexture.
    // (Scene interface images name a camera's texture themselves: Image::cameraTexture.)
    void DrawTriangles2D(const Vertex2D* vertices, size_t count, unsigned texture = 0);
    // Small built-in text (frame-time overlay, diagnostics): `scale` 1 is about 7 px tall.
    void DrawText(std::string_view text, vec2 topLeft, float scale, vec4 color);
    // Copies the output to the window's framebuffer.
    void Present(int windowWidth, int windowHeight);
    // The output as an image (top row first).
    PixelImage ReadImage() const;
    // What the camera with that `targetTexture` name drew last (top row first,
    // as an interface image shows it); empty if no such camera has drawn.
    PixelImage ReadTargetImage(std::string_view name) const;

    // GL texture a camera with that `targetTexture` name renders into; 0 if none yet.
    unsigned TargetTexture(std::string_view name) const;
    const RenderStats& Stats() const;
    // The matrices the last screen camera used (for placing world-space interface).
    const mat4& LastViewProjection() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace wp
