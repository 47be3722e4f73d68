#include <algorithm>
#include <array>
#include <cmath>

#include <epoxy/gl.h>

#include "platform/core/Layers.h"
#include "platform/render/RendererState.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Picture.h"

// The interface pass: world-space canvases inside each camera's view, and the
// screen-space canvases over the scaled-up 3D view at full size, with the
// glyph atlas and the pictures they show uploaded as textures.

namespace wp {

void Renderer::Impl::UploadAtlas() {
    GlyphAtlas& atlas = FontLibrary::Instance().Atlas();
    bool resized = atlas.Width() != atlasWidth || atlas.Height() != atlasHeight;
    if (atlasTexture && !atlas.Dirty() && !resized) return;
    if (!atlasTexture) {
        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        SetLinearClamp();
        // One coverage channel read as white with that coverage as alpha, so
        // glyphs take the quad's colour in the same shader as everything else.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top row first, so v = 0 is the atlas' top row as the draw list expects.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Width(), atlas.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.Pixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    atlasWidth = atlas.Width();
    atlasHeight = atlas.Height();
    atlas.ClearDirty();
}

GLuint Renderer::Impl::UITextureFor(const UIQuad& q, const UIDrawList& list) {
    switch (q.texture) {
        case UITexture::White: return white;
        case UITexture::Glyphs: return atlasTexture ? atlasTexture : white;
        case UITexture::Camera: {
            if (q.cameraTexture >= list.cameraTextures.size()) return white;
            auto it = targets.find(list.cameraTextures[q.cameraTexture]);
            return it != targets.end() && it->second.color ? it->second.color : white;
        }
        case UITexture::Picture: return PictureTextureFor(q.picture);
    }
    return white;
}

GLuint Renderer::Impl::PictureTextureFor(const Picture* p) {
    if (!p || p->width <= 0 || p->height <= 0 || p->rgba.size() < size_t(p->width) * size_t(p->height) * 4)
        return white;
    PictureTexture& t = pictures[p->id];
    t.lastUsed = frameNumber;
    if (!t.texture) {
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p->rgba.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        SetLinearClamp();
    }
    return t.texture;
}

void Renderer::Impl::ReleasePictures(bool all) {
    for (auto it = pictures.begin(); it != pictures.end();) {
        if (all || frameNumber - it->second.lastUsed > kPictureKeepFrames) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = pictures.erase(it);
        } else {
            ++it;
        }
    }
}

// The four corners' texture coordinates (bottom-left, bottom-right, top-right,
// top-left). A camera's target has its top row at v = 1, unlike pictures.
namespace {

std::array<vec2, 4> QuadUvs(const UIQuad& q) {
    vec2 a = q.uvMin, b = q.uvMax;
    if (q.texture == UITexture::Camera) a.y = 1 - a.y, b.y = 1 - b.y;
    return {vec2(a.x, b.y), vec2(b.x, b.y), vec2(b.x, a.y), vec2(a.x, a.y)};
}

}  // namespace

void Renderer::Impl::DrawWorldInterface(const UIDrawList& list, const mat4& viewProj, int cullingMask) {
    auto shows = [&](const UICanvasDraw& c) {
        return c.worldSpace && c.count > 0 && (uint32_t(cullingMask) & Layers::Bit(c.layer));
    };
    bool any = false;
    for (const UICanvasDraw& c : list.canvases) any |= shows(c);
    if (!any) return;
    UploadAtlas();
    // No depth writes (BeginSprites): widgets of one canvas draw in their order,
    // and a bar's fill lies exactly on its background.
    BeginSprites(viewProj);
    glDepthFunc(GL_LEQUAL);
    GLuint current = 0;
    vertices3d.clear();
    for (const UICanvasDraw& c : list.canvases) {
        if (!shows(c)) continue;
        for (size_t i = c.first; i < c.first + c.count && i < list.quads.size(); ++i) {
            const UIQuad& q = list.quads[i];
            GLuint tex = UITextureFor(q, list);
            if (tex != current) {
                FlushSprites(current);
                current = tex;
            }
            auto uv = QuadUvs(q);
            vec4 col(q.color.r, q.color.g, q.color.b, q.color.a);
            for (int k : {0, 1, 2, 0, 2, 3}) vertices3d.push_back({q.corners[k], uv[size_t(k)], col});
            ++stats.uiQuads;
        }
    }
    FlushSprites(current);
    EndSprites();
    glDepthFunc(GL_LESS);
}

void Renderer::Impl::DrawScreenInterface(const UIDrawList& list) {
    bool any = false;
    for (const UICanvasDraw& c : list.canvases) any |= !c.worldSpace && c.count > 0;
    if (!any) return;
    UploadAtlas();
    glBindFramebuffer(GL_FRAMEBUFFER, output.fbo);
    glViewport(0, 0, output.width, output.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(flat);
    glUniform2f(flatScreen, float(output.width), float(output.height));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(flatTexture, 0);
    glBindVertexArray(vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, vbo2d);
    const float h = float(output.height);
    GLuint current = 0;
    bool clipped = false;
    Rect clip;
    auto flush = [&] {
        if (vertices2d.empty()) return;
        if (clipped) {
            glEnable(GL_SCISSOR_TEST);
            // Interface pixels and GL's window coordinates share the bottom-left origin.
            GLint x0 = GLint(std::floor(clip.min.x)), y0 = GLint(std::floor(clip.min.y));
            GLint x1 = GLint(std::ceil(clip.max.x)), y1 = GLint(std::ceil(clip.max.y));
            glScissor(x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        }
        glBindTexture(GL_TEXTURE_2D, current);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices2d.size() * sizeof(Vertex2D)), vertices2d.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices2d.size()));
        if (clipped) glDisable(GL_SCISSOR_TEST);
        ++stats.drawCalls;
        vertices2d.clear();
    };
    for (const UICanvasDraw& c : list.canvases) {
        if (c.worldSpace) continue;
        for (size_t i = c.first; i < c.first + c.count && i < list.quads.size(); ++i) {
            const UIQuad& q = list.quads[i];
            GLuint tex = UITextureFor(q, list);
            if (tex != current || q.clipped != clipped || (q.clipped && !(q.clip == clip))) {
                flush();
                current = tex;
                clipped = q.clipped;
                clip = q.clip;
            }
            auto uv = QuadUvs(q);
            vec4 col(q.color.r, q.color.g, q.color.b, q.color.a);
            // The 2D shader counts y down from the top.
            for (int k : {0, 1, 2, 0, 2, 3})
                vertices2d.push_back({vec2(q.corners[k].x, h - q.corners[k].y), uv[size_t(k)], col});
            ++stats.uiQuads;
        }
    }
    flush();
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace wp
