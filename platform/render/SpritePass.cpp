/*
 * Gathers quads as six vertices each in the shared `vertices3d` list and draws that list with one
 * texture at a time. DrawParticles fills it from the effects and flushes once; DrawWorldSprites
 * flushes whenever the texture changes. FlushSprites relies on the program and vertex array that
 * BeginSprites bound, and EndSprites must follow to put the state back. Both drawing methods take
 * only objects whose layer is in the camera's culling mask.
 */
#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"
#include "platform/render/RendererState.h"
#include "platform/view/RenderWorld.h"
#include "platform/view/WorldSprite.h"

// Unlit, tinted quads in the world, depth-tested against it but writing no
// depth, blended in their order: world sprites and particle billboards here,
// and the world canvases of InterfacePass.cpp through the same program.

namespace wp {

void Renderer::Impl::BeginSprites(const mat4& viewProj) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);  // seen from either side
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(sprite);
    glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(spriteTexture, 0);
    glBindVertexArray(vao3d);
}

void Renderer::Impl::EndSprites() {
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // Depth writes must come back on: with the mask off, a later glClear of a depth buffer, such
    // as the shadow map's, would clear nothing.
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::FlushSprites(GLuint texture) {
    // An empty list is normal: when the first sprite's texture differs from the initial 0,
    // DrawWorldSprites flushes before it has queued a quad.
    if (vertices3d.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, vbo3d);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices3d.size() * sizeof(Vertex3D)), vertices3d.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices3d.size()));
    ++stats.drawCalls;
    vertices3d.clear();
}

void Renderer::Impl::DrawParticles(Scene& scene, const mat4& view, const mat4& viewProj, int cullingMask) {
    AnimatorSystem* anim = scene.FindSystem<AnimatorSystem>();
    if (!anim) return;
    std::vector<ParticleEffect*> effects = anim->Effects();
    if (effects.empty()) return;
    // The camera's right and up in world space: rows of the view matrix.
    vec3 right(view[0][0], view[1][0], view[2][0]);
    vec3 up(view[0][1], view[1][1], view[2][1]);
    vertices3d.clear();
    for (ParticleEffect* e : effects) {
        if (!(uint32_t(cullingMask) & Layers::Bit(e->Object()->Layer()))) continue;
        for (const Particle& p : e->Particles()) {
            if (p.size <= 0 || p.color.a <= 0) continue;
            // `size` is the full edge length: size 2 gives half vectors one unit long and a quad
            // two units wide.
            vec3 r = right * (0.5f * p.size), u = up * (0.5f * p.size);
            vec4 c(p.color.r, p.color.g, p.color.b, p.color.a);
            Vertex3D v[4] = {{p.position - r - u, {0, 1}, c},
                             {p.position + r - u, {1, 1}, c},
                             {p.position + r + u, {1, 0}, c},
                             {p.position - r + u, {0, 0}, c}};
            for (int k : {0, 1, 2, 0, 2, 3}) vertices3d.push_back(v[k]);
            ++stats.particles;
        }
    }
    if (vertices3d.empty()) return;
    BeginSprites(viewProj);
    FlushSprites(particleTexture);
    EndSprites();
}


void Renderer::Impl::DrawWorldSprites(RenderWorld& world, const mat4& viewProj, int cullingMask) {
    bool begun = false;
    GLuint current = 0;
    vertices3d.clear();
    for (WorldSprite* s : world.Sprites()) {
        if (!(uint32_t(cullingMask) & Layers::Bit(s->Object()->Layer())) || s->color.a <= 0) continue;
        // Set up on the first visible sprite, so a camera that sees none leaves the GL state
        // alone.
        if (!begun) {
            BeginSprites(viewProj);
            begun = true;
        }
        GLuint tex = s->picture ? PictureTextureFor(s->picture.Get()) : white;
        // Only neighbours in the list share a draw call, since grouping by texture would change
        // the blending order: textures A, A, B, A take three draws.
        if (tex != current) {
            FlushSprites(current);
            current = tex;
        }
        auto corners = s->Corners();
        const vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // pictures start at their top row
        vec4 c(s->color.r, s->color.g, s->color.b, s->color.a);
        for (int k : {0, 1, 2, 0, 2, 3}) vertices3d.push_back({corners[size_t(k)], uv[k], c});
        ++stats.sprites;
    }
    if (!begun) return;
    // The loop flushes only on a texture change, so the last run is still queued here.
    FlushSprites(current);
    EndSprites();
}

}  // namespace wp
