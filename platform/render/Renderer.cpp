#include "platform/render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/view/AnimalRenderer.h"
#include "platform/view/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlShader.h"
#include "platform/render/GpuMesh.h"
#include "platform/view/Light.h"
#include "platform/render/PropMeshes.h"
#include "platform/view/PropRenderer.h"
#include "platform/view/RenderWorld.h"
#include "platform/render/TerrainMesh.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/ParticleEffect.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Picture.h"
#include "platform/ui/UISystem.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#endif
#include <stb/stb_easy_font.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace wp {

namespace {

// Lighting is worked out per vertex: the low-poly facets have one normal each
// anyway, and the software rasterisers we also run on pay per pixel. Only the
// shadow lookup and the fog blend are per pixel.
// FACE is "flat" for the faceted solids: their corners are shared between
// faces and the face's normal and colour sit on its last (provoking) vertex,
// so a corner is shaded once instead of once per face. The terrain is smooth
// and defines FACE as nothing.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
uniform vec3 uCamPos;
FACE out vec3 vBase;
FACE out vec3 vSun;
FACE out float vNdl;
out float vFog;
FACE out float vAlpha;
out vec3 vLight;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    // Inverse-transpose for a rotation times a scale: divide by the squared scale.
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
    vec3 n = normalize(r * (aNormal / max(s2, vec3(1e-8))));
    vec4 c = aColor * iColor;
    vNdl = max(dot(n, uToSun), 0.0);
    vBase = c.rgb * uAmbient * (0.8 + 0.2 * n.y);
    vSun = c.rgb * uSunColor * vNdl;
    vAlpha = c.a;
    vFog = clamp((length(w.xyz - uCamPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vLight = (uLightViewProj * w).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
FACE in vec3 vBase;
FACE in vec3 vSun;
FACE in float vNdl;
in float vFog;
FACE in float vAlpha;
in vec3 vLight;
uniform vec3 uFogColor;
uniform int uShadowMode;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;
out vec4 oColor;
float Shadow() {
    vec3 p = vLight;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - 0.0015 * (1.0 + 3.0 * (1.0 - vNdl));
    if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, ref));
    // Four filtered taps: each is a 2x2 comparison, so this covers a soft 3x3 area.
    vec2 o = uShadowTexel * 0.8;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), ref));
    s += texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), ref));
    return s * 0.25;
}
void main() {
    float lit = 1.0;
    if (uShadowMode != 0 && vNdl > 0.0) lit = 1.0 - uShadowStrength * (1.0 - Shadow());
    oColor = vec4(mix(vBase + vSun * lit, uFogColor, vFog), vAlpha);
}
)";

const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

const char* k2DVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* k2DFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = texture(uTexture, vUv) * vColor; }
)";

// World-space interface and particle billboards: textured, tinted, unlit.
const char* kWorldSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kWorldSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 oColor;
void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
    if (c.a < 0.004) discard;  // keeps the clear corners of glyphs out of the depth test
    oColor = c;
}
)";

struct Vertex3D {
    vec3 position;
    vec2 uv;
    vec4 color;
};

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    void Ensure(int w, int h, bool depthTexture = false);
    void Release();
};

void Target::Ensure(int w, int h, bool depthTexture) {
    w = std::max(w, 1);
    h = std::max(h, 1);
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    } else {
        glGenTextures(1, &color);
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        GLuint rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
        depth = rb;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Target::Release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) {
        glDeleteTextures(1, &color);
        // A colour target's depth is a renderbuffer; a shadow map's is a texture.
        glDeleteRenderbuffers(1, &depth);
    } else if (depth) {
        glDeleteTextures(1, &depth);
    }
    fbo = color = depth = 0;
    width = height = 0;
}

// For the shadow pass: a caster matters only if its shadow can fall on
// something the camera sees. The shadow runs from the caster along the light
// until it is below every receiver (the terrain's lowest point).
struct ShadowReach {
    Frustum view;     // the camera's
    vec3 direction;   // the light's, unit
    float floorY;     // lowest receiver
    float maxLength;  // the shadow map's depth, when the light does not point down
    float margin;     // world units, for the filter's reach
    bool CanShade(vec3 centre, float radius) const {
        float length = direction.y < -0.05f ? (centre.y + radius - floorY) / -direction.y : maxLength;
        length = std::clamp(length, 0.0f, maxLength);
        return view.CapsuleVisible(centre, centre + direction * length, radius + margin);
    }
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
    bool Compile(const char* name, const char* face, std::string& error);
};

bool LitProgram::Compile(const char* name, const char* face, std::string& error) {
    std::string head = std::string("#version 330 core\n#define FACE ") + face + "\n";
    id = CompileProgram(name, (head + kLitVertex).c_str(), (head + kLitFragment).c_str(), error);
    if (!id) return false;
    viewProj = glGetUniformLocation(id, "uViewProj");
    lightViewProj = glGetUniformLocation(id, "uLightViewProj");
    toSun = glGetUniformLocation(id, "uToSun");
    sunColor = glGetUniformLocation(id, "uSunColor");
    ambient = glGetUniformLocation(id, "uAmbient");
    fogColor = glGetUniformLocation(id, "uFogColor");
    fog = glGetUniformLocation(id, "uFog");
    camPos = glGetUniformLocation(id, "uCamPos");
    shadowMode = glGetUniformLocation(id, "uShadowMode");
    shadowStrength = glGetUniformLocation(id, "uShadowStrength");
    shadowMap = glGetUniformLocation(id, "uShadowMap");
    shadowTexel = glGetUniformLocation(id, "uShadowTexel");
    return true;
}

}  // namespace

struct Renderer::Impl {
    LitProgram litSmooth, litFaceted;  // terrain; props, animals and water
    GLuint depth = 0, flat = 0;
    GLint depthLightViewProj = -1, flatScreen = -1, flatTexture = -1;
    GLuint vao2d = 0, vbo2d = 0, white = 0;
    GLuint sprite = 0, vao3d = 0, vbo3d = 0, particleTexture = 0, atlasTexture = 0;
    GLint spriteViewProj = -1, spriteTexture = -1;
    uint64_t atlasGeneration = 0;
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

    Target view, output, shadow;
    std::map<std::string, Target, std::less<>> targets;
    int outputWidth = 1, outputHeight = 1;

    std::vector<std::vector<Instance>> batches;
    std::vector<Instance> scratch;
    RenderStats stats;
    mat4 lastViewProj{1};

    void UpdateTerrain(Scene& scene);
    void UpdateProps(RenderWorld& world);
    int AnimalMesh(PartShape shape) const;
    void CollectAnimals(RenderWorld& world, const Frustum& f, vec3 eye, const ShadowReach* shadow, int cullingMask);
    void CollectProps(const Frustum& f, vec3 eye, const ShadowReach* shadow, int layerMaskCamera);
    void DrawBatches(bool count);
    void DrawTerrain(const Frustum& f, bool count);
    void RenderCamera(Scene& scene, RenderWorld& world, Camera& cam, Target& target, const RenderOptions& options,
                      bool screen);
    GLuint UITextureFor(const UIQuad& q);
    void UploadAtlas();
    void DrawParticles(Scene& scene, const mat4& view, const mat4& viewProj, int cullingMask);
    void DrawWorldInterface(const UIDrawList& list, const mat4& viewProj, int cullingMask);
    void DrawScreenInterface(const UIDrawList& list);
    void FlushSprites(GLuint texture);
    void ReleasePictures(bool all);
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    if (!impl_->litSmooth.id) return;  // never initialised: no GL objects to free
    impl_->view.Release();
    impl_->output.Release();
    impl_->shadow.Release();
    for (auto& [name, t] : impl_->targets) t.Release();
    glDeleteProgram(impl_->litSmooth.id);
    glDeleteProgram(impl_->litFaceted.id);
    glDeleteProgram(impl_->depth);
    glDeleteProgram(impl_->flat);
    glDeleteVertexArrays(1, &impl_->vao2d);
    glDeleteBuffers(1, &impl_->vbo2d);
    glDeleteTextures(1, &impl_->white);
    glDeleteProgram(impl_->sprite);
    glDeleteVertexArrays(1, &impl_->vao3d);
    glDeleteBuffers(1, &impl_->vbo3d);
    glDeleteTextures(1, &impl_->particleTexture);
    if (impl_->atlasTexture) glDeleteTextures(1, &impl_->atlasTexture);
    impl_->ReleasePictures(true);
}

bool Renderer::Init(std::string& error) {
    Impl& m = *impl_;
    if (!m.litSmooth.Compile("lit terrain", "", error)) return false;
    if (!m.litFaceted.Compile("lit solids", "flat", error)) return false;
    glProvokingVertex(GL_LAST_VERTEX_CONVENTION);  // where ShareCorners puts each face's normal and colour
    m.depth = CompileProgram("shadow depth", kDepthVertex, kDepthFragment, error);
    if (!m.depth) return false;
    m.flat = CompileProgram("interface", k2DVertex, k2DFragment, error);
    if (!m.flat) return false;
    m.depthLightViewProj = glGetUniformLocation(m.depth, "uLightViewProj");
    m.sprite = CompileProgram("world sprites", kWorldSpriteVertex, kWorldSpriteFragment, error);
    if (!m.sprite) return false;
    m.spriteViewProj = glGetUniformLocation(m.sprite, "uViewProj");
    m.spriteTexture = glGetUniformLocation(m.sprite, "uTexture");
    m.flatScreen = glGetUniformLocation(m.flat, "uScreen");
    m.flatTexture = glGetUniformLocation(m.flat, "uTexture");

    auto names = PropMeshNames();
    for (size_t i = 0; i < names.size(); ++i) {
        auto mesh = std::make_unique<GpuMesh>();
        mesh->Upload(ShareCorners(*PropMesh(names[i])));
        std::string n = names[i];
        if (n == "box") m.boxMesh = int(i);
        if (n == "quad") m.quadMesh = int(i);
        m.meshes.push_back(std::move(mesh));
    }
    // Animal solids: coarser than the props' (a hundred animals of forty parts
    // each add up), and capsules fit the unit box like the other solids.
    auto addMesh = [&](const MeshData& data) {
        m.meshes.push_back(std::make_unique<GpuMesh>());
        m.meshes.back()->Upload(ShareCorners(data));
        return int(m.meshes.size()) - 1;
    };
    MeshData capsule;
    capsule.Append(MakeCapsule(1, 6, 3), glm::scale(mat4(1), vec3(1, 0.5f, 1)));
    m.capsuleMesh = addMesh(capsule);
    m.sphereMesh = addMesh(MakeSphere(7, 5));
    m.cylinderMesh = addMesh(MakeCylinder(6));
    m.coneMesh = addMesh(MakeCone(6));
    m.batches.resize(m.meshes.size());

    glGenVertexArrays(1, &m.vao2d);
    glGenBuffers(1, &m.vbo2d);
    glBindVertexArray(m.vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo2d);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, color));
    glBindVertexArray(0);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.white);
    glBindTexture(GL_TEXTURE_2D, m.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &m.vao3d);
    glGenBuffers(1, &m.vbo3d);
    glBindVertexArray(m.vao3d);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo3d);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), (void*)offsetof(Vertex3D, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), (void*)offsetof(Vertex3D, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), (void*)offsetof(Vertex3D, color));
    glBindVertexArray(0);

    // Particles are soft round dots: white, with alpha falling off to the rim.
    constexpr int kDot = 32;
    std::vector<uint8_t> dot(kDot * kDot * 4, 255);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            float dx = (float(x) + 0.5f) / kDot * 2 - 1, dy = (float(y) + 0.5f) / kDot * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            dot[size_t(y * kDot + x) * 4 + 3] = uint8_t(std::lround(255 * std::min(1.0f, a * 2.0f)));
        }
    glGenTextures(1, &m.particleTexture);
    glBindTexture(GL_TEXTURE_2D, m.particleTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDot, kDot, 0, GL_RGBA, GL_UNSIGNED_BYTE, dot.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

void Renderer::Impl::UpdateTerrain(Scene& scene) {
    const Terrain* t = scene.FindComponent<Terrain>();
    if (t == terrain && (!t || t->Version() == terrainVersion) && (t || terrainChunks.empty())) return;
    terrain = t;
    terrainChunks.clear();
    if (!t) return;
    terrainVersion = t->Version();
    TerrainMeshData data = BuildTerrainMesh(*t);
    terrainMesh.Upload(data.mesh);
    terrainChunks = std::move(data.chunks);
}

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
            props.push_back({p, mesh, 0, mat4(1), vec3(0), 0});
        }
    }
    for (CachedProp& c : props) {
        const Transform& t = c.prop->GetTransform();
        if (t.ChangeStamp() == c.stamp) continue;
        c.stamp = t.ChangeStamp();
        c.model = t.LocalToWorld();
        vec3 s = t.LossyScale();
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
    return boxMesh;
}

void Renderer::Impl::CollectProps(const Frustum& f, vec3 eye, const ShadowReach* shadow, int cullingMask) {
    const bool shadowPass = shadow != nullptr;
    for (const CachedProp& c : props) {
        if (shadowPass && !c.prop->castShadows) continue;
        if (!(uint32_t(cullingMask) & (1u << (c.prop->Object()->Layer() & 31)))) continue;
        if (glm::distance2(c.centre, eye) > (c.radius * kDetailDistance) * (c.radius * kDetailDistance)) continue;
        if (!f.SphereVisible(c.centre, c.radius)) continue;
        if (shadow && !shadow->CanShade(c.centre, c.radius)) continue;
        const Color& col = c.prop->color;
        batches[size_t(c.mesh)].push_back({c.model, vec4(col.r, col.g, col.b, col.a)});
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
        float radius = 0.6f * std::max(d->Length(), d->Height()) * scale + 0.5f;
        vec3 centre = a->GetTransform().Position() + vec3(0, 0.5f * d->Height() * scale, 0);
        if (glm::distance2(centre, eye) > (radius * kDetailDistance) * (radius * kDetailDistance)) continue;
        if (!f.SphereVisible(centre, radius)) continue;
        if (shadow && !shadow->CanShade(centre, radius)) continue;
        const std::vector<mat4>& parts = a->PartMatrices();
        for (size_t i = 0; i < parts.size(); ++i)
            batches[size_t(AnimalMesh(d->parts[i].shape))].push_back({parts[i], d->parts[i].color});
        if (!shadowPass) ++stats.visibleAnimals;
    }
}

void Renderer::Impl::DrawBatches(bool count) {
    for (size_t i = 0; i < batches.size(); ++i) {
        auto& b = batches[i];
        if (b.empty()) continue;
        meshes[i]->Draw(b.data(), b.size());
        ++stats.drawCalls;
        stats.instances += int(b.size());
        stats.triangles += meshes[i]->TriangleCount() * b.size();
        if (count) stats.mainTriangles += meshes[i]->TriangleCount() * b.size();
        b.clear();
    }
}

void Renderer::Impl::DrawTerrain(const Frustum& f, bool count) {
    if (!terrain || terrainChunks.empty()) return;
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
        if (length > 0 && first + length == c.firstIndex) {
            length += c.indexCount;
            continue;
        }
        flush();
        first = c.firstIndex;
        length = c.indexCount;
    }
    flush();
}

void Renderer::Impl::RenderCamera(Scene& scene, RenderWorld& world, Camera& cam, Target& target,
                                  const RenderOptions& options, bool screen) {
    float aspect = float(target.width) / float(std::max(target.height, 1));
    mat4 viewMat = cam.View();
    mat4 proj = cam.Projection(aspect);
    mat4 viewProj = proj * viewMat;
    vec3 eye = cam.GetTransform().Position();
    Frustum frustum = Frustum::FromMatrix(viewProj);
    ++stats.cameras;

    Light* sun = world.Lights().empty() ? nullptr : world.Lights().front();
    vec3 toSun = sun ? -sun->Direction() : glm::normalize(vec3(0.3f, 1, 0.2f));
    vec3 sunColor = sun ? vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity : vec3(0.9f);
    vec3 ambient = sun ? vec3(sun->ambient.r, sun->ambient.g, sun->ambient.b) : vec3(0.4f);
    int shadowMode = 0;
    mat4 lightViewProj(1);

    // The shadow map serves the screen cameras; map cameras look straight down and need none.
    if (screen && sun && sun->CastsShadows() && options.shadows && !cam.orthographic) {
        shadowMode = sun->shadows == LightShadows::Soft ? 2 : 1;
        int res = std::clamp(sun->shadowResolution, 256, 4096);
        shadow.Ensure(res, res, true);
        auto corners = FrustumSliceCorners(glm::inverse(viewMat), cam.fieldOfView, aspect, cam.nearClip,
                                           std::min(sun->shadowDistance, cam.farClip));
        lightViewProj = FitShadowMatrix(sun->Direction(), corners, res, 120);
        Frustum lightFrustum = Frustum::FromMatrix(lightViewProj);
        glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
        glViewport(0, 0, res, res);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depth);
        glUniformMatrix4fv(depthLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        // Casters are props and animals; terrain hills are left out (they cost much and rarely shade the view).
        // An orthographic box times a rigid view: the rows' lengths give its half width and depth.
        auto rowLength = [&](int r) { return glm::length(vec3(lightViewProj[0][r], lightViewProj[1][r], lightViewProj[2][r])); };
        float halfWidth = 1 / std::max(rowLength(0), 1e-6f), boxDepth = 2 / std::max(rowLength(2), 1e-6f);
        ShadowReach reach{frustum, glm::normalize(sun->Direction()), terrain ? terrain->MinHeight() - 1 : -1e9f,
                          boxDepth, 4 * 2 * halfWidth / float(res) + 0.05f};
        CollectProps(lightFrustum, eye, &reach, cam.cullingMask);
        CollectAnimals(world, lightFrustum, eye, &reach, cam.cullingMask);
        DrawBatches(false);
        glDisable(GL_POLYGON_OFFSET_FILL);
        stats.shadowPass = true;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, target.width, target.height);
    glClearColor(cam.clearColor.r, cam.clearColor.g, cam.clearColor.b, cam.clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Our world is left-handed, so outward faces wind clockwise on screen.
    glFrontFace(GL_CW);

    const float texel = 1.0f / float(std::max(shadow.width, 1));
    const float strength = sun ? std::clamp(sun->shadowStrength, 0.0f, 1.0f) : 0.0f;
    for (const LitProgram* p : {&litSmooth, &litFaceted}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        glUniformMatrix4fv(p->lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
        glUniform3fv(p->toSun, 1, glm::value_ptr(toSun));
        glUniform3fv(p->sunColor, 1, glm::value_ptr(sunColor));
        glUniform3fv(p->ambient, 1, glm::value_ptr(ambient));
        glUniform3f(p->fogColor, cam.clearColor.r, cam.clearColor.g, cam.clearColor.b);
        if (cam.fog) glUniform2f(p->fog, cam.fogStart, cam.fogEnd);
        else glUniform2f(p->fog, 1e9f, 2e9f);
        glUniform3fv(p->camPos, 1, glm::value_ptr(eye));
        glUniform1i(p->shadowMode, shadowMode);
        glUniform1f(p->shadowStrength, strength);
        glUniform1i(p->shadowMap, 0);
        glUniform2f(p->shadowTexel, texel, texel);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMode ? shadow.depth : 0);

    glUseProgram(litSmooth.id);
    if (cam.DrawsLayer(Layers::kGround)) DrawTerrain(frustum, screen);
    glUseProgram(litFaceted.id);
    CollectProps(frustum, eye, nullptr, cam.cullingMask);
    CollectAnimals(world, frustum, eye, nullptr, cam.cullingMask);
    DrawBatches(screen);

    // Water last, blended over what lies beneath it.
    if (!world.Waters().empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (WaterPlane* w : world.Waters()) {
            mat4 model = glm::scale(glm::translate(mat4(1), w->GetTransform().Position()), vec3(w->sizeX, 1, w->sizeZ));
            batches[size_t(quadMesh)].push_back({model, vec4(w->color.r, w->color.g, w->color.b, w->color.a)});
        }
        DrawBatches(screen);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (screen) lastViewProj = viewProj;
    // Every camera, the map's too, shows the effects and world canvases on its
    // layers: icons lying flat for the map, bars for the main view.
    if (options.drawParticles) DrawParticles(scene, viewMat, viewProj, cam.cullingMask);
    if (options.drawInterface)
        if (UISystem* ui = scene.FindSystem<UISystem>()) DrawWorldInterface(ui->DrawList(), viewProj, cam.cullingMask);
}

void Renderer::Render(Scene& scene, int outputWidth, int outputHeight, const RenderOptions& options) {
    Impl& m = *impl_;
    m.stats = {};
    m.outputWidth = std::max(outputWidth, 1);
    m.outputHeight = std::max(outputHeight, 1);
    float scale = std::clamp(options.renderScale, 0.1f, 1.0f);
    m.output.Ensure(m.outputWidth, m.outputHeight);
    m.view.Ensure(int(std::lround(float(m.outputWidth) * scale)), int(std::lround(float(m.outputHeight) * scale)));

    RenderWorld& world = scene.GetSystem<RenderWorld>();
    if (world.Id() != m.worldId) {
        // Another scene: nothing cached from the last one may be used.
        m.worldId = world.Id();
        m.props.clear();
        m.propVersion = 0;
        m.terrain = nullptr;
        m.terrainVersion = 0;
        m.terrainChunks.clear();
    }
    m.UpdateTerrain(scene);
    m.UpdateProps(world);

    std::vector<Camera*> cams = world.Cameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        // Texture cameras first, so the screen cameras' interface can show them this frame.
        bool ta = !a->targetTexture.empty(), tb = !b->targetTexture.empty();
        if (ta != tb) return ta;
        return a->depth < b->depth;
    });
    bool drewScreen = false;
    for (Camera* cam : cams) {
        if (cam->targetTexture.empty()) {
            m.RenderCamera(scene, world, *cam, m.view, options, true);
            drewScreen = true;
        } else {
            auto it = m.targets.find(cam->targetTexture);
            if (it == m.targets.end()) it = m.targets.emplace(cam->targetTexture, Target{}).first;
            it->second.Ensure(std::clamp(cam->targetWidth, 1, 4096), std::clamp(cam->targetHeight, 1, 4096));
            m.RenderCamera(scene, world, *cam, it->second, options, false);
            world.SetTargetTexture(cam->targetTexture, it->second.color);
        }
    }
    if (!drewScreen) {
        // No camera: a black view rather than last frame's leftovers.
        glBindFramebuffer(GL_FRAMEBUFFER, m.view.fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Scale the 3D view up to the output; the interface is drawn on top at full size.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.view.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.output.fbo);
    glBlitFramebuffer(0, 0, m.view.width, m.view.height, 0, 0, m.output.width, m.output.height, GL_COLOR_BUFFER_BIT,
                      m.view.width == m.output.width && m.view.height == m.output.height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, m.output.fbo);
    glViewport(0, 0, m.output.width, m.output.height);
    if (options.drawInterface)
        if (UISystem* ui = scene.FindSystem<UISystem>()) m.DrawScreenInterface(ui->DrawList());
    ++m.frameNumber;
    m.ReleasePictures(false);
}

void Renderer::DrawTriangles2D(const Vertex2D* vertices, size_t count, unsigned texture) {
    Impl& m = *impl_;
    if (count == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.output.fbo);
    glViewport(0, 0, m.output.width, m.output.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.flat);
    glUniform2f(m.flatScreen, float(m.output.width), float(m.output.height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : m.white);
    glUniform1i(m.flatTexture, 0);
    glBindVertexArray(m.vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo2d);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(Vertex2D)), vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    ++m.stats.drawCalls;
}

void Renderer::DrawText(std::string_view text, vec2 topLeft, float scale, vec4 color) {
    if (text.empty()) return;
    std::string s(text);
    std::vector<char> buffer(s.size() * 270 + 1024);  // stb_easy_font needs ~270 bytes per character
    int quads = stb_easy_font_print(0, 0, s.data(), nullptr, buffer.data(), int(buffer.size()));
    struct EasyVertex {
        float x, y, z;
        uint8_t c[4];
    };
    const auto* v = reinterpret_cast<const EasyVertex*>(buffer.data());
    std::vector<Vertex2D> tris;
    tris.reserve(size_t(quads) * 6);
    auto at = [&](int i) { return Vertex2D{topLeft + vec2(v[i].x, v[i].y) * scale, vec2(0.5f), color}; };
    for (int q = 0; q < quads; ++q) {
        int b = q * 4;
        for (int k : {0, 1, 2, 0, 2, 3}) tris.push_back(at(b + k));
    }
    DrawTriangles2D(tris.data(), tris.size());
}

void Renderer::Present(int windowWidth, int windowHeight) {
    Impl& m = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.output.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m.output.width, m.output.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A colour target's pixels, top row first, opaque.
static PixelImage ReadTarget(const Target& t) {
    PixelImage img;
    if (!t.fbo || !t.color) return img;
    img.width = t.width;
    img.height = t.height;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    // GL rows start at the bottom; images start at the top.
    size_t row = size_t(img.width) * 4;
    std::vector<uint8_t> tmp(row);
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

PixelImage Renderer::ReadImage() const { return ReadTarget(impl_->output); }

PixelImage Renderer::ReadTargetImage(std::string_view name) const {
    auto it = impl_->targets.find(name);
    return it == impl_->targets.end() ? PixelImage{} : ReadTarget(it->second);
}

void Renderer::Impl::UploadAtlas() {
    GlyphAtlas& atlas = FontLibrary::Instance().Atlas();
    bool resized = atlas.Width() != atlasWidth || atlas.Height() != atlasHeight;
    if (atlasTexture && !atlas.Dirty() && !resized) return;
    if (!atlasTexture) {
        glGenTextures(1, &atlasTexture);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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

GLuint Renderer::Impl::UITextureFor(const UIQuad& q) {
    switch (q.texture) {
        case UITexture::White: return white;
        case UITexture::Glyphs: return atlasTexture ? atlasTexture : white;
        case UITexture::External: return q.external ? q.external : white;
        case UITexture::Picture: {
            const Picture* p = q.picture;
            if (!p || p->width <= 0 || p->height <= 0 || p->rgba.size() < size_t(p->width) * size_t(p->height) * 4)
                return white;
            PictureTexture& t = pictures[p->id];
            t.lastUsed = frameNumber;
            if (!t.texture) {
                glGenTextures(1, &t.texture);
                glBindTexture(GL_TEXTURE_2D, t.texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p->width, p->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             p->rgba.data());
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            }
            return t.texture;
        }
    }
    return white;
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
static std::array<vec2, 4> QuadUvs(const UIQuad& q) {
    vec2 a = q.uvMin, b = q.uvMax;
    if (q.texture == UITexture::External) a.y = 1 - a.y, b.y = 1 - b.y;
    return {vec2(a.x, b.y), vec2(b.x, b.y), vec2(b.x, a.y), vec2(a.x, a.y)};
}

void Renderer::Impl::FlushSprites(GLuint texture) {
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
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(sprite);
    glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(spriteTexture, 0);
    glBindVertexArray(vao3d);
    FlushSprites(particleTexture);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawWorldInterface(const UIDrawList& list, const mat4& viewProj, int cullingMask) {
    auto shows = [&](const UICanvasDraw& c) {
        return c.worldSpace && c.count > 0 && (uint32_t(cullingMask) & Layers::Bit(c.layer));
    };
    bool any = false;
    for (const UICanvasDraw& c : list.canvases) any |= shows(c);
    if (!any) return;
    UploadAtlas();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);  // a bar's fill lies exactly on its background
    glDepthMask(GL_FALSE);   // and widgets of one canvas draw in their order
    glDisable(GL_CULL_FACE);  // seen from either side
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(sprite);
    glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(spriteTexture, 0);
    glBindVertexArray(vao3d);
    GLuint current = 0;
    vertices3d.clear();
    for (const UICanvasDraw& c : list.canvases) {
        if (!shows(c)) continue;
        for (size_t i = c.first; i < c.first + c.count && i < list.quads.size(); ++i) {
            const UIQuad& q = list.quads[i];
            GLuint tex = UITextureFor(q);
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
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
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
            GLuint tex = UITextureFor(q);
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

unsigned Renderer::TargetTexture(std::string_view name) const {
    auto it = impl_->targets.find(name);
    return it == impl_->targets.end() ? 0 : it->second.color;
}

const RenderStats& Renderer::Stats() const { return impl_->stats; }
const mat4& Renderer::LastViewProjection() const { return impl_->lastViewProj; }

}  // namespace wp
