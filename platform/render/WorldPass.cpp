/*
 * Draws the scene for one camera from cached data and per-mesh instance lists. UpdateTerrain and
 * UpdateProps refresh the caches when their sources change, and RenderCamera reads them as they
 * stand, so both have to run before it. The collectors cull props and animals and sort the
 * survivors into batches by mesh index; DrawBatches draws each list and empties it. The shadow
 * pass, the solids and the water share those batches in turn, so each must be drained before the
 * next one fills them.
 */
#include <algorithm>
#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainNoise.h"
#include "platform/render/PropMeshes.h"
#include "platform/render/RendererState.h"
#include "platform/ui/UISystem.h"
#include "platform/view/AnimalRenderer.h"
#include "platform/view/Camera.h"
#include "platform/view/Light.h"
#include "platform/view/PropRenderer.h"
#include "platform/view/RenderWorld.h"

// The world pass: one camera's colour pass over the terrain, the instanced
// props and animal solids, and the water, lit by the sun (with its shadow map
// for screen cameras), then the effects and world canvases on its layers.

namespace wp {

// Rebuilds the ground mesh only when the terrain object or its version differs from the last one
// uploaded.
void Renderer::Impl::UpdateTerrain(Scene& scene) {
    const Terrain* t = scene.FindComponent<Terrain>();
    // With no terrain in the scene, an empty chunk list is the sign that nothing is left to drop.
    if (t == terrain && (!t || t->Version() == terrainVersion) && (t || terrainChunks.empty())) return;
    terrain = t;
    terrainChunks.clear();
    if (!t) return;
    terrainVersion = t->Version();
    // A land ringed by mountains has bare rock and snow on their heights (its
    // own hills stay under them), and the range goes on beyond its edges, drawn only.
    const TerrainNoise* noise = t->Object()->GetComponent<TerrainNoise>();
    TerrainSkirt skirt;
    TerrainColours colours;
    if (noise && noise->rimHeight > 0) {
        // Captures raw pointers, which is fine only because the skirt is used up inside this call.
        // Negative noise is raised to 0, so the outer land never dips below the terrain's origin
        // height.
        skirt.height = [noise, t](float x, float z) { return std::max(0.0f, noise->HeightAt(x, z, t->sizeX, t->sizeZ)); };
        // On land spanning 0 to 100 m, rock blends in from 60 to 65 m and snow from 74 to 80 m,
        // the snow fully only where normal.y is at least 0.65.
        colours.rockAbove = 0.6f;
        colours.snowAbove = 0.74f;
    }
    TerrainMeshData data = BuildTerrainMesh(*t, 16, colours, skirt.height ? &skirt : nullptr);
    terrainMesh.Upload(data.mesh);
    terrainChunks = std::move(data.chunks);
}

// Works in two steps: the list is rebuilt when the world's prop version moves, then matrices and
// bounds are redone just for props whose transform stamp changed. The entries hold raw pointers
// and a resolved mesh index, so adding, removing or re-meshing a prop takes effect here only
// through that version.
void Renderer::Impl::UpdateProps(RenderWorld& world) {
    if (world.PropVersion() != propVersion) {
        propVersion = world.PropVersion();
        props.clear();
        auto names = PropMeshNames();
        for (PropRenderer* p : world.Props()) {
            int mesh = -1;
            for (size_t i = 0; i < names.size(); ++i)
                if (p->mesh == names[i]) mesh = int(i);
            if (mesh < 0) continue;  // unknown names draw nothing (checked by the scene-file loader's user)
            // The zero stamp marks the entry as not yet worked out; the loop below fills in its
            // matrix and bounds as soon as it sees a different stamp.
            props.push_back({p, mesh, 0, mat4(1), vec3(0), 0});
        }
    }
    for (CachedProp& c : props) {
        const Transform& t = c.prop->GetTransform();
        if (t.ChangeStamp() == c.stamp) continue;
        c.stamp = t.ChangeStamp();
        c.model = t.LocalToWorld();
        vec3 s = t.LossyScale();
        // The largest axis keeps the sphere big enough under uneven scale, and abs covers mirrored
        // props: a mesh radius of 2 scaled by (1, -3, 0.5) gives 6.
        c.radius = meshes[size_t(c.mesh)]->radius * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
        c.centre = vec3(c.model[3]);
    }
}

int Renderer::Impl::AnimalMesh(PartShape shape) const {
    switch (shape) {
        case PartShape::Box: return boxMesh;
        case PartShape::Ellipsoid: return sphereMesh;
        case PartShape::Capsule: return capsuleMesh;
        case PartShape::Cylinder: return cylinderMesh;
        case PartShape::Cone: return coneMesh;
    }
    // Reached only by a value outside the enum.
    return boxMesh;
}

// A null `shadow` means the colour pass. In the shadow pass `f` is the light's frustum while `eye`
// is still the camera's, so the distance cut drops the same props from both.
void Renderer::Impl::CollectProps(const Frustum& f, vec3 eye, const ShadowReach* shadow, int cullingMask) {
    const bool shadowPass = shadow != nullptr;
    for (const CachedProp& c : props) {
        if (shadowPass && !c.prop->castShadows) continue;
        // The mask with 31 keeps the shift within the 32 bits.
        if (!(uint32_t(cullingMask) & (1u << (c.prop->Object()->Layer() & 31)))) continue;
        if (glm::distance2(c.centre, eye) > (c.radius * kDetailDistance) * (c.radius * kDetailDistance)) continue;
        if (!f.SphereVisible(c.centre, c.radius)) continue;
        if (shadow && !shadow->CanShade(c.centre, c.radius)) continue;
        const Color& col = c.prop->color;
        // A prop drawn in part (the camera keeps the animal in sight) leaves out pixels, never its shadow.
        const float shown = shadowPass ? 1 : std::clamp(c.prop->shown, 0.0f, 1.0f);
        // A fully hidden prop is skipped here in the colour pass but still casts its shadow, where
        // `shown` is fixed at 1.
        if (shown <= 0) continue;
        auto& into = shown < 1 ? partBatches : batches;
        // For a partly shown prop `shown` replaces the colour's alpha. At 0.5, with a vertex alpha
        // of 1, the dither test compares 8 with the pattern plus 0.5 and keeps 8 pixels of every
        // 16.
        into[size_t(c.mesh)].push_back({c.model, vec4(col.r, col.g, col.b, shown < 1 ? shown : col.a)});
        if (!shadowPass) ++stats.visibleProps;
    }
}

void Renderer::Impl::CollectAnimals(RenderWorld& world, const Frustum& f, vec3 eye, const ShadowReach* shadow,
                                    int cullingMask) {
    const bool shadowPass = shadow != nullptr;
    for (AnimalRenderer* a : world.Animals()) {
        if (shadowPass && !a->castShadows) continue;
        if (!(uint32_t(cullingMask) & Layers::Bit(a->Object()->Layer()))) continue;
        const AnimalDescription* d = a->Description();
        if (!d) continue;
        float scale = a->modelScale * a->GetTransform().LossyScale().y;
        // A loose sphere round the whole animal: length 2, height 1 and scale 1 give 0.6 * 2 + 0.5
        // = 1.7, centred at half height.
        float radius = 0.6f * std::max(d->Length(), d->Height()) * scale + 0.5f;
        vec3 centre = a->GetTransform().Position() + vec3(0, 0.5f * d->Height() * scale, 0);
        if (glm::distance2(centre, eye) > (radius * kDetailDistance) * (radius * kDetailDistance)) continue;
        if (!f.SphereVisible(centre, radius)) continue;
        if (shadow && !shadow->CanShade(centre, radius)) continue;
        // The shader applies only the view-projection after these, so they must already be in
        // world space. The description needs a part for each matrix, as both are read by the same
        // index.
        const std::vector<mat4>& parts = a->PartMatrices();
        for (size_t i = 0; i < parts.size(); ++i)
            batches[size_t(AnimalMesh(d->parts[i].shape))].push_back({parts[i], d->parts[i].color});
        if (!shadowPass) ++stats.visibleAnimals;
    }
}

// `which` is indexed by mesh number. `count` adds the triangles to the main-view total as well as
// the overall one.
void Renderer::Impl::DrawBatches(bool count, std::vector<std::vector<Instance>>& which) {
    for (size_t i = 0; i < which.size(); ++i) {
        auto& b = which[i];
        if (b.empty()) continue;
        meshes[i]->Draw(b.data(), b.size());
        ++stats.drawCalls;
        stats.instances += int(b.size());
        stats.triangles += meshes[i]->TriangleCount() * b.size();
        if (count) stats.mainTriangles += meshes[i]->TriangleCount() * b.size();
        // Leaves the list empty for the next pass but keeps its memory, so refilling rarely
        // allocates.
        b.clear();
    }
}

void Renderer::Impl::DrawTerrain(const Frustum& f, bool count) {
    if (!terrain || terrainChunks.empty()) return;
    // Positions and colours are already baked into the mesh, so a single neutral instance is
    // enough.
    Instance identity{mat4(1), vec4(1)};
    terrainMesh.SetInstances(&identity, 1);
    // Visible chunks that follow each other in the index buffer (neighbours
    // along a row) go out as one draw.
    uint32_t first = 0, length = 0;
    auto flush = [&] {
        if (length == 0) return;
        terrainMesh.DrawUploaded(1, first, length);
        ++stats.drawCalls;
        stats.triangles += length / 3;
        if (count) stats.mainTriangles += length / 3;
        length = 0;
    };
    for (const TerrainChunk& c : terrainChunks) {
        if (!f.BoxVisible(c.boundsMin, c.boundsMax)) continue;
        // Full 16 x 16 chunks hold 1536 indices. If chunks 0, 1 and 3 are visible, the first two
        // merge into 0 to 3072, and chunk 3, starting at 4608, flushes that run and opens another.
        if (length > 0 && first + length == c.firstIndex) {
            length += c.indexCount;
            continue;
        }
        flush();
        first = c.firstIndex;
        length = c.indexCount;
    }
    // The last run has no later chunk to push it out.
    flush();
}


void Renderer::Impl::DrawWater(RenderWorld& world, bool count) {
    // Water last, blended over what lies beneath it.
    if (world.Waters().empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Water is still hidden by nearer solids but writes no depth, so it does not cut off the
    // sprites and particles drawn after it.
    glDepthMask(GL_FALSE);
    for (WaterPlane* w : world.Waters()) {
        // Only the position is taken from the transform; its rotation and scale have no effect.
        mat4 model = glm::scale(glm::translate(mat4(1), w->GetTransform().Position()), vec3(w->sizeX, 1, w->sizeZ));
        batches[size_t(quadMesh)].push_back({model, vec4(w->color.r, w->color.g, w->color.b, w->color.a)});
    }
    DrawBatches(count);
    // Must be restored, since glClear obeys the depth mask and the next depth clear would
    // otherwise do nothing.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void Renderer::Impl::SetLitUniforms(const Camera& cam, const mat4& viewProj, vec3 eye, const SunLight& sun) {
    const float texel = 1.0f / float(std::max(shadow.width, 1));
    const float strength = sun.light ? std::clamp(sun.light->shadowStrength, 0.0f, 1.0f) : 0.0f;
    // Uniform values belong to a program, so each of the three needs its own copy.
    for (const LitProgram* p : {&litSmooth, &litFaceted, &litDithered}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, glm::value_ptr(sun.lightViewProj));
        glUniform3fv(p->toSun, 1, glm::value_ptr(sun.toSun));
        glUniform3fv(p->sunColor, 1, glm::value_ptr(sun.color));
        glUniform3fv(p->ambient, 1, glm::value_ptr(sun.ambient));
        glUniform3f(p->fogColor, cam.clearColor.r, cam.clearColor.g, cam.clearColor.b);
        // Without fog the range is pushed out of reach: at 500 m the factor comes to about -1 and
        // clamps to 0.
        if (cam.fog) glUniform2f(p->fog, cam.fogStart, cam.fogEnd);
        else glUniform2f(p->fog, 1e9f, 2e9f);
        glUniform3fv(p->camPos, 1, glm::value_ptr(eye));
        glUniform1i(p->shadowMode, sun.shadowMode);
        glUniform1f(p->shadowStrength, strength);
        glUniform1i(p->shadowMap, 0);
        glUniform2f(p->shadowTexel, texel, texel);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sun.shadowMode ? shadow.depth : 0);
}

void Renderer::Impl::RenderCamera(Scene& scene, RenderWorld& world, Camera& cam, RenderTarget& target,
                                  const RenderOptions& options, bool screen) {
    float aspect = float(target.width) / float(std::max(target.height, 1));
    mat4 viewMat = cam.View();
    mat4 proj = cam.Projection(aspect);
    mat4 viewProj = proj * viewMat;
    vec3 eye = cam.GetTransform().Position();
    Frustum frustum = Frustum::FromMatrix(viewProj);
    ++stats.cameras;

    SunLight sun = Sun(world);
    // The shadow map serves the screen cameras; map cameras look straight down and need none.
    if (screen && sun.light && sun.light->CastsShadows() && options.shadows && !cam.orthographic)
        DrawShadowMap(world, cam, viewMat, aspect, frustum, sun);

    // Has to follow the shadow pass, which leaves its own framebuffer and viewport bound and face
    // culling off.
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our world is left-handed, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);
    SetLitUniforms(cam, viewProj, eye, sun);

    glUseProgram(litSmooth.id);
    if (cam.DrawsLayer(Layers::kGround)) DrawTerrain(frustum, screen);
    glUseProgram(litFaceted.id);
    CollectProps(frustum, eye, nullptr, cam.cullingMask);
    CollectAnimals(world, frustum, eye, nullptr, cam.cullingMask);
    DrawBatches(screen);
    glUseProgram(litDithered.id);
    DrawBatches(screen, partBatches);
    // Water is drawn with the faceted program, so the dithered one must be swapped out first.
    glUseProgram(litFaceted.id);
    DrawWater(world, screen);
    if (screen) lastViewProj = viewProj;
    // Every camera, the map's too, shows the sprites, effects and world
    // canvases on its layers: icons lying flat for the map, bars for the main view.
    DrawWorldSprites(world, viewProj, cam.cullingMask);
    if (options.drawParticles) DrawParticles(scene, viewMat, viewProj, cam.cullingMask);
    if (options.drawInterface)
        if (UISystem* ui = scene.FindSystem<UISystem>()) DrawWorldInterface(ui->DrawList(), viewProj, cam.cullingMask);
}

}  // namespace wp
