/*
 * Sets up the shared GL programs, meshes, buffers and textures, then runs each frame around the
 * passes that do the drawing. Init must succeed before the first Render. Render fits the targets
 * to the requested size, brings the terrain and prop caches up to date, draws the cameras, scales
 * the view into the output and lays the interface on top. Overlay triangles and text then go
 * straight onto that output, which can be shown or read back. These steps share one Impl, and all
 * of them need the GL context to be current.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/render/GlShader.h"
#include "platform/render/PropMeshes.h"
#include "platform/render/RendererState.h"
#include "platform/render/Shaders.h"
#include "platform/ui/UISystem.h"
#include "platform/view/Camera.h"
#include "platform/view/RenderWorld.h"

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

using namespace shaders;

// The variants share one source text: FACE becomes an interpolation qualifier ("flat" or nothing)
// and DITHER is defined or left out. The head is prepended because #version has to come before the
// rest of the shader. A uniform that the linker dropped gets location -1, which GL ignores when it
// is set.
bool LitProgram::Compile(const char* name, const char* face, bool dither, std::string& error) {
    std::string head = std::string("#version 330 core\n#define FACE ") + face + "\n" + (dither ? "#define DITHER\n" : "");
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
Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
    if (!impl_->litSmooth.id) return;  // never initialised: no GL objects to free
    impl_->Release();
}

// The context must still be current here. GL ignores the name 0 in its delete calls, so objects
// that were never made need no check.
void Renderer::Impl::Release() {
    view.Release();
    output.Release();
    shadow.Release();
    for (auto& [name, t] : targets) t.Release();
    glDeleteProgram(litSmooth.id);
    glDeleteProgram(litFaceted.id);
    glDeleteProgram(litDithered.id);
    glDeleteProgram(depth);
    glDeleteProgram(flat);
    glDeleteVertexArrays(1, &vao2d);
    glDeleteBuffers(1, &vbo2d);
    glDeleteTextures(1, &white);
    glDeleteProgram(sprite);
    glDeleteVertexArrays(1, &vao3d);
    glDeleteBuffers(1, &vbo3d);
    glDeleteTextures(1, &particleTexture);
    if (atlasTexture) glDeleteTextures(1, &atlasTexture);
    ReleasePictures(true);
}

bool Renderer::Init(std::string& error) {
    Impl& m = *impl_;
    if (!m.CompilePrograms(error)) return false;
    m.MakeMeshes();
    m.MakeBuffers();
    m.MakeParticleTexture();
    // The buffer and texture calls before this return no status, so GL's error flag is the way to
    // learn that one of them failed.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Stops at the first program that fails, with its message in `error`. The uniform locations can
// only be asked for once their program has linked.
bool Renderer::Impl::CompilePrograms(std::string& error) {
    if (!litSmooth.Compile("lit terrain", "", false, error)) return false;
    if (!litFaceted.Compile("lit solids", "flat", false, error)) return false;
    if (!litDithered.Compile("lit solids drawn in part", "flat", true, error)) return false;
    glProvokingVertex(GL_LAST_VERTEX_CONVENTION);  // where ShareCorners puts each face's normal and colour
    depth = CompileProgram("shadow depth", kDepthVertex, kDepthFragment, error);
    if (!depth) return false;
    flat = CompileProgram("interface", k2DVertex, k2DFragment, error);
    if (!flat) return false;
    depthLightViewProj = glGetUniformLocation(depth, "uLightViewProj");
    sprite = CompileProgram("world sprites", kWorldSpriteVertex, kWorldSpriteFragment, error);
    if (!sprite) return false;
    spriteViewProj = glGetUniformLocation(sprite, "uViewProj");
    spriteTexture = glGetUniformLocation(sprite, "uTexture");
    flatScreen = glGetUniformLocation(flat, "uScreen");
    flatTexture = glGetUniformLocation(flat, "uTexture");
    return true;
}

// A mesh is known by its index in `meshes`, so the order of the pushes matters: props first, in
// PropMeshNames order, then the animal solids.
void Renderer::Impl::MakeMeshes() {
    auto names = PropMeshNames();
    for (size_t i = 0; i < names.size(); ++i) {
        auto mesh = std::make_unique<GpuMesh>();
        // PropMesh gives nullptr for an unknown name, so every entry of PropMeshNames must have a
        // mesh behind it.
        mesh->Upload(ShareCorners(*PropMesh(names[i])));
        std::string n = names[i];
        if (n == "box") boxMesh = int(i);
        if (n == "quad") quadMesh = int(i);
        meshes.push_back(std::move(mesh));
    }
    // Animal solids: coarser than the props' (a hundred animals of forty parts
    // each add up), and capsules fit the unit box like the other solids.
    auto addMesh = [&](const MeshData& data) {
        meshes.push_back(std::make_unique<GpuMesh>());
        meshes.back()->Upload(ShareCorners(data));
        return int(meshes.size()) - 1;
    };
    MeshData capsule;
    // MakeCapsule(1, ...) is 2 tall, a cylinder of 1 plus two caps of radius 0.5. Halving y brings
    // it to 1 x 1 x 1, which leaves the caps 0.25 tall instead of 0.5.
    capsule.Append(MakeCapsule(1, 6, 3), glm::scale(mat4(1), vec3(1, 0.5f, 1)));
    capsuleMesh = addMesh(capsule);
    sphereMesh = addMesh(MakeSphere(7, 5));
    cylinderMesh = addMesh(MakeCylinder(6));
    coneMesh = addMesh(MakeCone(6));
    // One batch per mesh, under the same index, so this has to follow the last push into `meshes`.
    batches.resize(meshes.size());
    partBatches.resize(meshes.size());
}

void Renderer::Impl::MakeBuffers() {
    // The vertex array remembers the attribute layout and the buffer bound while it was set. Later
    // draws just bind it and refill the same buffer; glBufferData keeps the buffer's name, so the
    // layout stays valid.
    glGenVertexArrays(1, &vao2d);
    glGenBuffers(1, &vbo2d);
    glBindVertexArray(vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, vbo2d);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), (void*)offsetof(Vertex2D, color));
    glBindVertexArray(0);
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // The default minifying filter expects mipmaps, and without them the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &vao3d);
    glGenBuffers(1, &vbo3d);
    glBindVertexArray(vao3d);
    glBindBuffer(GL_ARRAY_BUFFER, vbo3d);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), (void*)offsetof(Vertex3D, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), (void*)offsetof(Vertex3D, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex3D), (void*)offsetof(Vertex3D, color));
    glBindVertexArray(0);
}

// Particles are soft round dots: white, with alpha falling off to the rim.
void Renderer::Impl::MakeParticleTexture() {
    constexpr int kDot = 32;
    // Every byte starts at 255, so the loop has only the alpha to write.
    std::vector<uint8_t> dot(kDot * kDot * 4, 255);
    for (int y = 0; y < kDot; ++y)
        for (int x = 0; x < kDot; ++x) {
            // Texel centres mapped to -1..1: x = 0 gives -0.969 and x = 31 gives +0.969, so the
            // dot is symmetric.
            float dx = (float(x) + 0.5f) / kDot * 2 - 1, dy = (float(y) + 0.5f) / kDot * 2 - 1;
            float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            // Doubling keeps the inner half of the radius solid. At distance 0.5, a is 0.5 and
            // alpha 255; at 0.75, a is 0.25 and alpha 128; from the rim out to the corners it is
            // 0.
            dot[size_t(y * kDot + x) * 4 + 3] = uint8_t(std::lround(255 * std::min(1.0f, a * 2.0f)));
        }
    glGenTextures(1, &particleTexture);
    glBindTexture(GL_TEXTURE_2D, particleTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDot, kDot, 0, GL_RGBA, GL_UNSIGNED_BYTE, dot.data());
    SetLinearClamp();
}

void Renderer::Render(Scene& scene, int outputWidth, int outputHeight, const RenderOptions& options) {
    Impl& m = *impl_;
    m.stats = {};
    outputWidth = std::max(outputWidth, 1);
    outputHeight = std::max(outputHeight, 1);
    float scale = std::clamp(options.renderScale, 0.1f, 1.0f);
    m.output.Ensure(outputWidth, outputHeight);
    // For example, 1280 x 720 at a scale of 0.5 gives a 640 x 360 view.
    m.view.Ensure(int(std::lround(float(outputWidth) * scale)), int(std::lround(float(outputHeight) * scale)));

    RenderWorld& world = scene.GetSystem<RenderWorld>();
    if (world.Id() != m.worldId) {
        // Another scene: nothing cached from the last one may be used.
        m.worldId = world.Id();
        // The cached props and the terrain are held by raw pointers that this class does not own,
        // so they go before UpdateTerrain and UpdateProps run.
        m.props.clear();
        m.propVersion = 0;
        m.terrain = nullptr;
        m.terrainVersion = 0;
        m.terrainChunks.clear();
        // Camera textures too: an image of the new scene must not show the old one's view.
        for (auto& [name, t] : m.targets) t.Release();
        // RenderTarget has no destructor that frees its GL objects, so clearing the map without
        // the Release calls above would leak them.
        m.targets.clear();
    }
    m.UpdateTerrain(scene);
    m.UpdateProps(world);

    // Sorting works on a local vector of pointers. Being stable, it keeps cameras of equal depth
    // in the order the world listed them.
    std::vector<Camera*> cams = world.Cameras();
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
        // Texture cameras first, so the screen cameras' interface can show them this frame.
        bool ta = !a->targetTexture.empty(), tb = !b->targetTexture.empty();
        if (ta != tb) return ta;
        // Depth only decides within the texture group or the screen group; a higher depth is drawn
        // later.
        return a->depth < b->depth;
    });
    bool drewScreen = false;
    for (Camera* cam : cams) {
        if (cam->targetTexture.empty()) {
            m.RenderCamera(scene, world, *cam, m.view, options, true);
            drewScreen = true;
        } else {
            auto it = m.targets.find(cam->targetTexture);
            if (it == m.targets.end()) it = m.targets.emplace(cam->targetTexture, RenderTarget{}).first;
            // Sizes come from scene data, so 0 becomes 1 and 9000 becomes 4096.
            it->second.Ensure(std::clamp(cam->targetWidth, 1, 4096), std::clamp(cam->targetHeight, 1, 4096));
            m.RenderCamera(scene, world, *cam, it->second, options, false);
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
    // Equal sizes are copied texel for texel, others are smoothed. Only colour is copied, since GL
    // refuses to blit depth with linear filtering.
    glBlitFramebuffer(0, 0, m.view.width, m.view.height, 0, 0, m.output.width, m.output.height, GL_COLOR_BUFFER_BIT,
                      m.view.width == m.output.width && m.view.height == m.output.height ? GL_NEAREST : GL_LINEAR);
    // Binds reading and drawing to the output again, after the blit had split them.
    glBindFramebuffer(GL_FRAMEBUFFER, m.output.fbo);
    glViewport(0, 0, m.output.width, m.output.height);
    if (options.drawInterface)
        if (UISystem* ui = scene.FindSystem<UISystem>()) m.DrawScreenInterface(ui->DrawList());
    // Counted up after the interface has stamped its pictures, so one shown this frame has age 1
    // in ReleasePictures. A picture last used in frame 1000 is freed once the counter reaches
    // 1301.
    ++m.frameNumber;
    m.ReleasePictures(false);
}

// `count` is in vertices, three to a triangle. Render has to run first, since it creates and sizes
// the output.
void Renderer::DrawTriangles2D(const Vertex2D* vertices, size_t count, unsigned texture) {
    Impl& m = *impl_;
    if (count == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, m.output.fbo);
    glViewport(0, 0, m.output.width, m.output.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque output stays opaque: drawing 0.5 over 1 gives
    // 0.5 + 0.5 * 1 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(m.flat);
    glUniform2f(m.flatScreen, float(m.output.width), float(m.output.height));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture ? texture : m.white);
    glUniform1i(m.flatTexture, 0);
    glBindVertexArray(m.vao2d);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo2d);
    // Replaces the whole storage on each call, so the driver need not wait for an earlier draw
    // that still reads the old data.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * sizeof(Vertex2D)), vertices, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(count));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    ++m.stats.drawCalls;
}

void Renderer::DrawText(std::string_view text, vec2 topLeft, float scale, vec4 color) {
    if (text.empty()) return;
    // stb_easy_font reads up to a terminating zero, which a string_view does not promise.
    std::string s(text);
    std::vector<char> buffer(s.size() * 270 + 1024);  // stb_easy_font needs ~270 bytes per character
    int quads = stb_easy_font_print(0, 0, s.data(), nullptr, buffer.data(), int(buffer.size()));
    // Must match the 16-byte vertex that stb_easy_font writes, four per quad. Its z and colour are
    // ignored here.
    struct EasyVertex {
        float x, y, z;
        uint8_t c[4];
    };
    const auto* v = reinterpret_cast<const EasyVertex*>(buffer.data());
    std::vector<Vertex2D> tris;
    tris.reserve(size_t(quads) * 6);
    // The text is laid out from (0, 0), then scaled and moved: (10, 7) at scale 2 from (100, 50)
    // lands on (120, 64).
    auto at = [&](int i) { return Vertex2D{topLeft + vec2(v[i].x, v[i].y) * scale, vec2(0.5f), color}; };
    for (int q = 0; q < quads; ++q) {
        int b = q * 4;
        // Splits corners 0-3 into two triangles along the 0-2 diagonal, hence the six vertices
        // reserved per quad.
        for (int k : {0, 1, 2, 0, 2, 3}) tris.push_back(at(b + k));
    }
    DrawTriangles2D(tris.data(), tris.size());
}

// Stretches the output if the window has another size, and leaves the window's framebuffer bound.
void Renderer::Present(int windowWidth, int windowHeight) {
    Impl& m = *impl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.output.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m.output.width, m.output.height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

PixelImage Renderer::ReadImage() const { return impl_->output.Read(); }

PixelImage Renderer::ReadTargetImage(std::string_view name) const {
    // The map's std::less<> compares a string_view directly, without building a string.
    auto it = impl_->targets.find(name);
    return it == impl_->targets.end() ? PixelImage{} : it->second.Read();
}

// Ask again each frame rather than keeping the name: a change of size or scene remakes or frees
// the texture.
unsigned Renderer::TargetTexture(std::string_view name) const {
    auto it = impl_->targets.find(name);
    return it == impl_->targets.end() ? 0 : it->second.color;
}

// Render resets these counts at its start, and overlays drawn afterwards add their draw calls to
// the same frame.
const RenderStats& Renderer::Stats() const { return impl_->stats; }
// The identity matrix until a camera has set it.
const mat4& Renderer::LastViewProjection() const { return impl_->lastViewProj; }

}  // namespace wp
