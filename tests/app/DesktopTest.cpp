// The front end in a headless run: it stops at its limits, and what the game
// asks of the screen reaches the output, whose size goes back to the game.

#include <string>

#include <gtest/gtest.h>

#include "app/Desktop.h"
#include "app/Options.h"
#include "platform/core/Scene.h"
#include "platform/view/Camera.h"
#include "platform/view/Screen.h"

namespace {

// Plays the game's settings: asks for a resolution and a render scale on the
// second frame, and notes the size the front end reports.
struct Settings : app::RunObserver {
    int frame = 0;
    std::vector<int> widths, heights;
    void BeforeFrame(wp::Scene& scene) override {
        wp::Screen& screen = scene.GetSystem<wp::Screen>();
        widths.push_back(screen.Width());
        heights.push_back(screen.Height());
        if (++frame == 2) {
            screen.SetResolution(96, 64, false);
            screen.SetRenderScale(0.5f);
        }
    }
};

TEST(Desktop, ScreenRequestsReachTheOutputAndItsSizeComesBack) {
    app::Options o;
    o.headless = true;
    o.frames = 4;
    o.width = 160;
    o.height = 120;
    wp::Scene scene;
    scene.CreateObject("Camera")->AddComponent<wp::Camera>();
    Settings settings;
    app::RunObserver* observers[] = {&settings};
    testing::internal::CaptureStdout();
    int code = app::RunDesktop(scene, o, observers);
    std::string out = testing::internal::GetCapturedStdout();
    if (code == 2) GTEST_SKIP() << "no OpenGL 3.3 context can be created here";
    ASSERT_EQ(code, 0);
    ASSERT_EQ(settings.frame, 4);  // --frames ends the run
    EXPECT_EQ(settings.widths, (std::vector<int>{160, 160, 96, 96}));
    EXPECT_EQ(settings.heights, (std::vector<int>{120, 120, 64, 64}));
    EXPECT_NE(out.find("(96x64, render scale 0.50, shadows on)"), std::string::npos) << out;
}

// What the game asks for while its scene is built wins over the options.
TEST(Desktop, RequestMadeWhileTheSceneWasBuiltWinsOverTheOptions) {
    app::Options o;
    o.headless = true;
    o.frames = 1;
    wp::Scene scene;
    app::StartScreen(scene, o);
    scene.GetSystem<wp::Screen>().SetResolution(64, 48, true);
    testing::internal::CaptureStdout();
    int code = app::RunDesktop(scene, o);
    std::string out = testing::internal::GetCapturedStdout();
    if (code == 2) GTEST_SKIP() << "no OpenGL 3.3 context can be created here";
    ASSERT_EQ(code, 0);
    EXPECT_EQ(scene.GetSystem<wp::Screen>().Width(), 64);
    EXPECT_NE(out.find("(64x48, render scale 0.85,"), std::string::npos) << out;
}

TEST(Desktop, TheFrameCapDropsToAFewFramesAWhileTheWindowIsLeftAlone) {
    struct Case {
        int cap;
        bool attended;
        int expected;
    } cases[] = {{120, true, 120}, {0, true, 0}, {120, false, 15}, {0, false, 15}, {10, false, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(app::FrameCapFor(c.cap, c.attended), c.expected) << c.cap << (c.attended ? " attended" : " alone");
}

}  // namespace
