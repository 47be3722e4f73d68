#pragma once
// A hidden GL window shared by the screenshot tests. Without a display the
// offscreen video driver is used; a machine with no GL 3.3 at all skips.

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

namespace wp::test {

struct GlTestContext {
    GlWindow window;
    Renderer renderer;
    std::string error;
    bool ok = false;

    static GlTestContext& Get() {
        static std::unique_ptr<GlTestContext> ctx = [] {
            auto c = std::make_unique<GlTestContext>();
            if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
            WindowOptions o;
            o.hidden = true;
            o.width = 160;
            o.height = 120;
            c->ok = c->window.Open(o, c->error) && c->renderer.Init(c->error);
            return c;
        }();
        return *ctx;
    }
};

#define WP_REQUIRE_GL()                                                                      \
    auto& gl = ::wp::test::GlTestContext::Get();                                             \
    if (!gl.ok) GTEST_SKIP() << "no OpenGL 3.3 context can be created here: " << gl.error

}  // namespace wp::test
