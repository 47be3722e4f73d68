#pragma once
// An offscreen framebuffer the renderer draws into: the scaled 3D view, the
// full-size output, the sun's shadow map and every camera's target texture.
// GL objects are made on first use and remade when the size changes; the
// owner releases them while its context is current.

#include <epoxy/gl.h>

#include "platform/render/PixelImage.h"

namespace wp {

// For the bound 2D texture: linear filtering, edges clamped (no wrapping bleed).
void SetLinearClamp();

struct RenderTarget {
    GLuint fbo = 0, color = 0, depth = 0;  // a colour target's depth is a renderbuffer, a shadow map's a texture
    int width = 0, height = 0;

    // At least 1 x 1. `depthTexture`: depth only, for comparison in the shader.
    void Ensure(int w, int h, bool depthTexture = false);
    void Release();
    // A colour target's pixels, top row first, opaque; empty for a shadow map.
    PixelImage Read() const;
};

}  // namespace wp
