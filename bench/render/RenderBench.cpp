// Frame time of the demo world at 1280x720, shadows on and off, render scales
// 0.65 and 0.95, next to a floor: a bare GL program drawing the same number of
// indexed triangles with one shader in one call, at the same view size.
// A plain table, not Google Benchmark: each row is one long run of frames.
//
//   bench_render [--frames N] [--size WxH]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <chrono>

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/DemoWorld.h"
#include "platform/render/FrameStats.h"
#include "platform/render/GlShader.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

namespace {

using Clock = std::chrono::steady_clock;

float Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<float, std::milli>(b - a).count(); }

const char* kFloorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
void main() { gl_Position = vec4(aPos, 1.0); }
)";
const char* kFloorFragment = R"(#version 330 core
out vec4 oColor;
void main() { oColor = vec4(0.4, 0.6, 0.3, 1.0); }
)";

// One draw call of `triangles` indexed triangles in a screen-covering grid.
wp::FrameStats Floor(size_t triangles, int width, int height, int frames) {
    std::string error;
    GLuint program = wp::CompileProgram("floor", kFloorVertex, kFloorFragment, error);
    int side = 1;
    while (size_t(side) * side * 2 < triangles) ++side;
    std::vector<float> verts;
    for (int z = 0; z <= side; ++z)
        for (int x = 0; x <= side; ++x)
            verts.insert(verts.end(), {-1 + 2.0f * x / side, -1 + 2.0f * z / side, 0.5f});
    std::vector<uint32_t> idx;
    for (int z = 0; z < side && idx.size() / 3 < triangles; ++z)
        for (int x = 0; x < side && idx.size() / 3 < triangles; ++x) {
            uint32_t i = uint32_t(z * (side + 1) + x), n = uint32_t(side + 1);
            idx.insert(idx.end(), {i, i + 1, i + n + 1, i, i + n + 1, i + n});
        }
    GLuint vao, vbo, ibo, fbo, color, depth;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * 4), verts.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 12, nullptr);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glViewport(0, 0, width, height);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    wp::FrameStats stats;
    for (int f = 0; f < frames + 10; ++f) {
        auto start = Clock::now();
        glClearColor(0.5f, 0.7f, 0.9f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, GLsizei(idx.size()), GL_UNSIGNED_INT, nullptr);
        glFinish();
        if (f >= 10) stats.Add(Ms(start, Clock::now()));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color);
    glDeleteRenderbuffers(1, &depth);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    return stats;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 120, width = 1280, height = 720;
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames")) frames = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[++i], "%dx%d", &width, &height);
    }
    wp::Log::AddSink(wp::Log::ConsoleSink());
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
    std::printf("bench_render: %s, %dx%d, %d frames per row, demo world with the player walking\n",
                window.Description().c_str(), width, height, frames);
    // "step ms" is the part of the frame spent in the scene's own update
    // (agents, animators, interface layout), which the floor does not do.
    std::printf("%-8s %-6s | %9s %9s %8s | %10s %9s %9s | %6s\n", "shadows", "scale", "median ms", "p95 ms", "step ms",
                "triangles", "floor med", "floor p95", "ratio");
    for (bool shadows : {true, false})
        for (float scale : {0.65f, 0.95f}) {
            wp::Scene scene;
            if (!wp::BuildDemoWorld(scene)) return 1;
            wp::RenderOptions ro;
            ro.shadows = shadows;
            ro.renderScale = scale;
            wp::FrameStats stats, steps;
            double triangles = 0;
            for (int f = 0; f < frames + 20; ++f) {
                auto start = Clock::now();
                scene.Step(1.0f / 60);
                auto stepped = Clock::now();
                renderer.Render(scene, width, height, ro);
                glFinish();
                if (f >= 20) {  // the first frames upload meshes and build the navigation mesh
                    stats.Add(Ms(start, Clock::now()));
                    steps.Add(Ms(start, stepped));
                    triangles += double(renderer.Stats().triangles);
                }
            }
            size_t tris = size_t(triangles / frames);
            wp::FrameStats floor = Floor(tris, int(width * scale), int(height * scale), frames);
            std::printf("%-8s %-6.2f | %9.2f %9.2f %8.2f | %10zu %9.2f %9.2f | %6.2f\n", shadows ? "on" : "off", scale,
                        stats.Median(), stats.Percentile(95), steps.Median(), tris, floor.Median(), floor.Percentile(95),
                        stats.Median() / std::max(floor.Median(), 0.001f));
        }
    return 0;
}
