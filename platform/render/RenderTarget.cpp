/*
 * Creates, frees and reads back framebuffers of two kinds: colour with a depth renderbuffer, or a
 * depth texture alone. Ensure is meant to be called before each use and does nothing while the
 * size is unchanged; Release returns the object to its initial state, from which Ensure can build
 * again. Whether `color` is set tells the two kinds apart.
 */
#include "platform/render/RenderTarget.h"

#include <algorithm>
#include <vector>

namespace wp {

void SetLinearClamp() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void RenderTarget::Ensure(int w, int h, bool depthTexture) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // Only the size is compared, so a target has to keep the same `depthTexture` for its whole
    // life.
    if (fbo && w == width && h == height) return;
    Release();
    width = w;
    height = h;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (depthTexture) {
        // Shadow map: depth only, compared in the shader with hardware filtering.
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        SetLinearClamp();
        // Sampling returns the result of a comparison instead of the depth: 1 where the reference
        // is at or nearer than the stored value, otherwise 0, blended by the linear filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        // With no colour attachment, the draw and read buffers must be switched off for the
        // framebuffer to count as complete on desktop GL 3.3.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        SetLinearClamp();
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
        // Renderbuffer and texture names share this field, so Release must pick the matching
        // delete call.
        depth = rb;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) {
        glDeleteTextures(1, &color);
        // A colour target's depth is a renderbuffer; a shadow map's is a texture.
        glDeleteRenderbuffers(1, &depth);
    } else if (depth) {
        glDeleteTextures(1, &depth);
    }
    // Zeroed names make a second Release do nothing and force the next Ensure to rebuild.
    fbo = color = depth = 0;
    width = height = 0;
}

// For the shadow pass: a caster matters only if its shadow can fall on

PixelImage RenderTarget::Read() const {
    PixelImage img;
    // Also covers a target that was never made.
    if (!fbo || !color) return img;
    img.width = width;
    img.height = height;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows start at the bottom; images start at the top.
    size_t row = size_t(img.width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With 5 rows it swaps 0 with 4 and 1 with 3,
    // and row 2 stays.
    for (int y = 0; y < img.height / 2; ++y) {
        uint8_t* a = &img.rgba[size_t(y) * row];
        uint8_t* b = &img.rgba[size_t(img.height - 1 - y) * row];
        std::copy(a, a + row, tmp.data());
        std::copy(b, b + row, a);
        std::copy(tmp.data(), tmp.data() + row, b);
    }
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;  // the window is opaque
    return img;
}

}  // namespace wp
