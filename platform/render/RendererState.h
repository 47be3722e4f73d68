#pragma once
// The renderer's GL objects and per-frame state, shared by its passes. Each
// pass lives in its own file: the world (terrain, props, animals, water) in
// WorldPass.cpp, the sun's shadow map in ShadowPass.cpp, particles and world
// sprites in SpritePass.cpp, world and screen canvases in InterfacePass.cpp;
// Renderer.cpp sets up and runs the frame. Internal to platform/render.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "platform/render/Frustum.h"
#include "platform/render/GpuMesh.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/TerrainMesh.h"
#include "platform/ui/DrawList.h"
#include "platform/view/AnimalModel.h"

namespace wp {

class Camera;
class Light;
class PropRenderer;
class RenderWorld;
class Terrain;

// World canvases, sprites and particles: a textured, tinted, unlit vertex.
struct Vertex3D {
    vec3 position;
    vec2 uv;
    vec4 color;
};

// For the shadow pass: a caster matters only if its shadow can fall on
// something the camera sees. The shadow runs from the caster along the light
// until it is below every receiver (the terrain's lowest point).
struct ShadowReach {
    Frustum view;     // the camera's
    vec3 direction;   // the light's, unit
    float floorY;     // lowest receiver
    float maxLength;  // the shadow map's depth, when the light does not point down
    float margin;     // world units, for the filter's reach
    bool CanShade(vec3 centre, float radius) const;
};

struct CachedProp {
    PropRenderer* prop;
    int mesh;
    uint64_t stamp;
    mat4 model;
    vec3 centre;
    float radius;
};

// Props too small to matter at a distance are dropped beyond radius x this.
constexpr float kDetailDistance = 140;

// Pictures no quad has shown for this many frames give their texture back.
constexpr uint64_t kPictureKeepFrames = 300;

// The lit program in one of its two variants, with its uniforms.
struct LitProgram {
    GLuint id = 0;
    GLint viewProj = -1, lightViewProj = -1, toSun = -1, sunColor = -1, ambient = -1, fogColor = -1, fog = -1,
          camPos = -1, shadowMode = -1, shadowStrength = -1, shadowMap = -1, shadowTexel = -1;
    bool Compile(const char* name, const char* face, bool dither, std::string& error);
};

// What the sun gives one camera's colour pass.
struct SunLight {
    Light* light = nullptr;
    vec3 toSun{0};
    vec3 color{0};
    vec3 ambient{0};
    int shadowMode = 0;  // 0 none, 1 hard, 2 soft
    mat4 lightViewProj{1};
};

struct Renderer::Impl {
    LitProgram litSmooth, litFaceted;  // terrain; props, animals and water
    LitProgram litDithered;            // props drawn in part (PropRenderer::shown below 1)
    GLuint depth = 0, flat = 0;
    GLint depthLightViewProj = -1, flatScreen = -1, flatTexture = -1;
    GLuint vao2d = 0, vbo2d = 0, white = 0;
    GLuint sprite = 0, vao3d = 0, vbo3d = 0, particleTexture = 0, atlasTexture = 0;
    GLint spriteViewProj = -1, spriteTexture = -1;
    int atlasWidth = 0, atlasHeight = 0;
    struct PictureTexture {
        GLuint texture = 0;
        uint64_t lastUsed = 0;
    };
    std::map<uint32_t, PictureTexture> pictures;  // by Picture::id
    uint64_t frameNumber = 0;
    std::vector<Vertex3D> vertices3d;
    std::vector<Vertex2D> vertices2d;

    std::vector<std::unique_ptr<GpuMesh>> meshes;  // prop meshes in PropMeshNames order, then the animal solids
    int capsuleMesh = 0, boxMesh = 0, sphereMesh = 0, cylinderMesh = 0, coneMesh = 0, quadMesh = 0;

    GpuMesh terrainMesh;
    std::vector<TerrainChunk> terrainChunks;
    const Terrain* terrain = nullptr;
    uint64_t terrainVersion = 0;

    std::vector<CachedProp> props;
    uint64_t propVersion = 0;
    uint64_t worldId = 0;

    RenderTarget view, output, shadow;
    std::map<std::string, RenderTarget, std::less<>> targets;  // by camera targetTexture name

    std::vector<std::vector<Instance>> batches;
    std::vector<std::vector<Instance>> partBatches;  // props drawn in part, for litDithered
    RenderStats stats;
    mat4 lastViewProj{1};

    // Set-up (Renderer.cpp).
    bool CompilePrograms(std::string& error);
    void MakeMeshes();
    void MakeBuffers();
    void MakeParticleTexture();
    void Release();

    // The world (WorldPass.cpp).
    void UpdateTerrain(Scene& scene);
    void UpdateProps(RenderWorld& world);
    int AnimalMesh(PartShape shape) const;
    void CollectAnimals(RenderWorld& world, const Frustum& f, vec3 eye, const ShadowReach* shadow, int cullingMask);
    void CollectProps(const Frustum& f, vec3 eye, const ShadowReach* shadow, int cullingMask);
    void DrawBatches(bool count) { DrawBatches(count, batches); }
    void DrawBatches(bool count, std::vector<std::vector<Instance>>& which);
    void DrawTerrain(const Frustum& f, bool count);
    void DrawWater(RenderWorld& world, bool count);
    void SetLitUniforms(const Camera& cam, const mat4& viewProj, vec3 eye, const SunLight& sun);
    void RenderCamera(Scene& scene, RenderWorld& world, Camera& cam, RenderTarget& target,
                      const RenderOptions& options, bool screen);

    // The sun's shadow map for one screen camera (ShadowPass.cpp).
    SunLight Sun(RenderWorld& world) const;
    void DrawShadowMap(RenderWorld& world, const Camera& cam, const mat4& viewMat, float aspect,
                       const Frustum& cameraView, SunLight& sun);

    // Particles and world sprites (SpritePass.cpp).
    void BeginSprites(const mat4& viewProj);
    void EndSprites();
    void FlushSprites(GLuint texture);
    void DrawParticles(Scene& scene, const mat4& view, const mat4& viewProj, int cullingMask);
    void DrawWorldSprites(RenderWorld& world, const mat4& viewProj, int cullingMask);

    // Canvases (InterfacePass.cpp).
    GLuint PictureTextureFor(const Picture* p);
    GLuint UITextureFor(const UIQuad& q, const UIDrawList& list);
    void UploadAtlas();
    void DrawWorldInterface(const UIDrawList& list, const mat4& viewProj, int cullingMask);
    void DrawScreenInterface(const UIDrawList& list);
    void ReleasePictures(bool all);
};

}  // namespace wp
