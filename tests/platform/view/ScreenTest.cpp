// The screen service: requests from the game, clamped and versioned, and the
// output's size as the front end reports it.

#include <cmath>

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/view/Screen.h"

namespace wp {
namespace {

TEST(Screen, RequestsAreClampedAndEachOneCounts) {
    Scene scene;
    Screen& screen = scene.GetSystem<Screen>();
    EXPECT_EQ(screen.Version(), 0u);
    struct Case {
        int width, height;
        bool fullscreen;
        float scale;
        int wantWidth, wantHeight;
        float wantScale;
    };
    const Case cases[] = {
        {1248, 702, true, 0.65f, 1248, 702, 0.65f},
        {0, -5, false, 0, 16, 16, 0.1f},
        {100000, 20000, false, 3, 16384, 16384, 1},
        {640, 480, false, std::nanf(""), 640, 480, 1},  // a NaN scale keeps the last one
    };
    uint64_t version = screen.Version();
    for (const Case& c : cases) {
        screen.SetResolution(c.width, c.height, c.fullscreen);
        screen.SetRenderScale(c.scale);
        EXPECT_EQ(screen.RequestedWidth(), c.wantWidth);
        EXPECT_EQ(screen.RequestedHeight(), c.wantHeight);
        EXPECT_EQ(screen.Fullscreen(), c.fullscreen);
        EXPECT_FLOAT_EQ(screen.RenderScale(), c.wantScale);
        EXPECT_EQ(screen.Version(), version + 2);
        version = screen.Version();
    }
    screen.SetFullscreen(true);
    EXPECT_TRUE(screen.Fullscreen());
    EXPECT_EQ(screen.RequestedWidth(), 640);  // kept for leaving full screen
    EXPECT_EQ(screen.Version(), version + 1);
}

TEST(Screen, SizeIsTheRequestUntilTheFrontEndReportsOne) {
    Scene scene;
    Screen& screen = scene.GetSystem<Screen>();
    screen.SetResolution(800, 600, false);
    EXPECT_EQ(screen.Width(), 800);
    EXPECT_EQ(screen.Height(), 600);
    uint64_t version = screen.Version();
    screen.SetSize(1920, 1080);  // in full screen, the display's size
    EXPECT_EQ(screen.Width(), 1920);
    EXPECT_EQ(screen.Height(), 1080);
    EXPECT_EQ(screen.Version(), version);  // a report is no request
}

}  // namespace
}  // namespace wp
