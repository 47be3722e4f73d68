// Frame time of a world at 1280x720, shadows on and off, at each render
// scale of the settings (0.65, 0.75, 0.85, 0.95), next to a floor: a bare GL
// program drawing the same number of indexed triangles with one shader in
// one call. The world is the demo's, or with --world game the shipped game
// scene as a new game opens it (terrain, water, props, herds, companions and
// the player, seen from its camera).
//
// The floor is set up like the world's frame: the same vertex format (position,
// normal, colour), a view of the scaled size with a depth buffer, scaled up
// into an output of the full size. Both are warmed up first (shader variants
// are compiled on first use), then their frames alternate, so a busy moment
// on a shared machine lands on both sides alike.
// A plain table, not Google Benchmark: each row is one long run of frames.
//
//   bench_render [--frames N] [--size WxH] [--only on|off] [--world demo|game]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "app/Project.h"
#include "app/RegisterEngine.h"
#include "app/demo/DemoWorld.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlShader.h"
#include "platform/render/GlWindow.h"
#include "platform/render/MeshData.h"
#include "platform/render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

float Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<float, std::milli>(b - a).count(); }

const char* kFloorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
out vec4 vColor;
void main() {
    vColor = aColor * (0.8 + 0.2 * aNormal.y);
    gl_Position = vec4(aPos, 1.0);
}
)";
const char* kFloorFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

GLuint ColourTarget(int width, int height, GLuint& color, GLuint& depth) {
    GLuint fbo;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    return fbo;
}

// `triangles` indexed triangles in one screen-covering grid, drawn in one call
// into a view of viewW x viewH, then scaled up into the output.
class Floor {
public:
    Floor(size_t triangles, int viewW, int viewH, int outW, int outH)
        : viewW_(viewW), viewH_(viewH), outW_(outW), outH_(outH) {
        std::string error;
        program_ = wp::CompileProgram("floor", kFloorVertex, kFloorFragment, error);
        int side = 1;
        while (size_t(side) * side * 2 < triangles) ++side;
        std::vector<wp::MeshVertex> verts;
        for (int z = 0; z <= side; ++z)
            for (int x = 0; x <= side; ++x)
                verts.push_back({wp::vec3(-1 + 2.0f * x / side, -1 + 2.0f * z / side, 0.5f), wp::vec3(0, 1, 0),
                                 wp::vec4(0.4f, 0.6f, 0.3f, 1)});
        std::vector<uint32_t> idx;
        for (int z = 0; z < side && idx.size() / 3 < triangles; ++z)
            for (int x = 0; x < side && idx.size() / 3 < triangles; ++x) {
                uint32_t i = uint32_t(z * (side + 1) + x), n = uint32_t(side + 1);
                idx.insert(idx.end(), {i, i + 1, i + n + 1, i, i + n + 1, i + n});
            }
        indexCount_ = GLsizei(idx.size());
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &vbo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(wp::MeshVertex)), verts.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(wp::MeshVertex), (void*)offsetof(wp::MeshVertex, position));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(wp::MeshVertex), (void*)offsetof(wp::MeshVertex, normal));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(wp::MeshVertex), (void*)offsetof(wp::MeshVertex, color));
        glGenBuffers(1, &ibo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        viewFbo_ = ColourTarget(viewW, viewH, viewColor_, viewDepth_);
        outFbo_ = ColourTarget(outW, outH, outColor_, outDepth_);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    ~Floor() {
        glDeleteFramebuffers(1, &viewFbo_);
        glDeleteFramebuffers(1, &outFbo_);
        GLuint textures[2] = {viewColor_, outColor_}, renderbuffers[2] = {viewDepth_, outDepth_};
        glDeleteTextures(2, textures);
        glDeleteRenderbuffers(2, renderbuffers);
        GLuint buffers[2] = {vbo_, ibo_};
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vao_);
        glDeleteProgram(program_);
    }
    // One frame, finished; every state it relies on is set here, since the
    // world's renderer shares the context.
    void Frame() {
        glBindFramebuffer(GL_FRAMEBUFFER, viewFbo_);
        glViewport(0, 0, viewW_, viewH_);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUseProgram(program_);
        glBindVertexArray(vao_);
        glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, viewFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outFbo_);
        glBlitFramebuffer(0, 0, viewW_, viewH_, 0, 0, outW_, outH_, GL_COLOR_BUFFER_BIT,
                          viewW_ == outW_ && viewH_ == outH_ ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
    }

private:
    int viewW_, viewH_, outW_, outH_;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLuint viewFbo_ = 0, viewColor_ = 0, viewDepth_ = 0, outFbo_ = 0, outColor_ = 0, outDepth_ = 0;
    GLsizei indexCount_ = 0;
};

// A fresh copy of the world to draw: the demo's, or the game scene opened
// through the project as the game opens it.
bool BuildWorld(wp::Scene& scene, const std::string& world) {
    if (world == "demo") return wp::BuildDemoWorld(scene);
    return app::StartProject(scene, "game") == app::Start::Scene;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 120, width = 1280, height = 720;
    std::string only, world = "demo";
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--only")) only = argv[++i];
        else if (!std::strcmp(argv[i], "--world")) world = argv[++i];
    }
    if (world != "demo" && world != "game") {
        std::fprintf(stderr, "bench_render: --world is demo or game\n");
        return 2;
    }
    if (world == "game") {
        wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);  // drawing is measured, not sound
        app::RegisterAll();
        wp::Assets::SetContentRoot(WP_GAME_CONTENT);
    }
    // Errors only: the game's creatures say a lot on the debug log.
    wp::Log::AddSink([](const wp::LogLine& l) {
        if (l.level == wp::LogLevel::Error) std::fprintf(stderr, "error: %s\n", l.text.c_str());
    });
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    wp::GlWindow window;
    wp::WindowOptions wo;
    wo.hidden = true;
    wo.width = width;
    wo.height = height;
    std::string error;
    wp::Renderer renderer;
    if (!window.Open(wo, error) || !renderer.Init(error)) {
        std::fprintf(stderr, "bench_render: skipped: %s\n", error.c_str());
        return 0;
    }
    constexpr int kWarmUp = 30;  // the first frames upload meshes, build the navigation mesh, compile shaders
    std::printf("bench_render: %s world, %s, %dx%d, %d frames per row after %d warm-up frames, world and floor alternating\n",
                world.c_str(), window.Description().c_str(), width, height, frames, kWarmUp);
    // "step ms" is the part of the world's frame spent in the scene's own update
    // (agents, animators, interface layout), which the floor does not do.
    std::printf("%-8s %-6s | %9s %9s %8s %6s | %10s %9s %9s | %6s\n", "shadows", "scale", "median ms", "p95 ms",
                "step ms", "calls", "triangles", "floor med", "floor p95", "ratio");
    for (bool shadows : {true, false}) {
        if ((only == "on" && !shadows) || (only == "off" && shadows)) continue;
        for (float scale : {0.65f, 0.75f, 0.85f, 0.95f}) {
            wp::Scene scene;
            if (!BuildWorld(scene, world)) return 1;
            wp::RenderOptions ro;
            ro.shadows = shadows;
            ro.renderScale = scale;
            auto worldFrame = [&](wp::FrameStats* total, wp::FrameStats* step) {
                auto start = Clock::now();
                scene.Step(1.0f / 60);
                auto stepped = Clock::now();
                renderer.Render(scene, width, height, ro);
                glFinish();
                if (total) total->Add(Ms(start, Clock::now()));
                if (step) step->Add(Ms(start, stepped));
            };
            double warmTriangles = 0;
            for (int f = 0; f < kWarmUp; ++f) {
                worldFrame(nullptr, nullptr);
                if (f >= kWarmUp / 2) warmTriangles += double(renderer.Stats().triangles);
            }
            // The floor draws what the world drew in its last warm-up frames, at
            // the view size the renderer uses (it rounds the same way).
            size_t tris = size_t(warmTriangles / (kWarmUp - kWarmUp / 2));
            Floor floor(tris, int(std::lround(float(width) * scale)), int(std::lround(float(height) * scale)), width,
                        height);
            for (int f = 0; f < kWarmUp; ++f) floor.Frame();
            wp::FrameStats stats, steps, floorStats;
            double triangles = 0, calls = 0;
            for (int f = 0; f < frames; ++f) {
                worldFrame(&stats, &steps);
                triangles += double(renderer.Stats().triangles);
                calls += renderer.Stats().drawCalls;
                auto start = Clock::now();
                floor.Frame();
                floorStats.Add(Ms(start, Clock::now()));
            }
            std::printf("%-8s %-6.2f | %9.2f %9.2f %8.2f %6.0f | %10.0f %9.2f %9.2f | %6.2f\n", shadows ? "on" : "off",
                        scale, stats.Median(), stats.Percentile(95), steps.Median(), calls / frames,
                        triangles / frames, floorStats.Median(), floorStats.Percentile(95),
                        stats.Median() / std::max(floorStats.Median(), 0.001f));
            std::fflush(stdout);
        }
    }
    return 0;
}
