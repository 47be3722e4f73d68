// The menu drawn: in English, Chinese and Hindi every text shapes with the
// engine's fonts (no missing-glyph boxes) and the title is drawn; the
// shadows setting shows on the ground. Set WP_RENDER_TEST_SHOTS to a folder
// to look at the pictures.

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/frontend/ResolutionSetter.h"
#include "platform/render/PixelImage.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"
#include "platform/view/Screen.h"
#include "tests/game/frontend/MenuRun.h"
#include "tests/platform/render/GlTestContext.h"

namespace gametest {
namespace {

constexpr int kW = 1280, kH = 720;

wp::PixelImage Shot(MenuRun& run, const std::string& name) {
    auto& gl = wp::test::GlTestContext::Get();
    run.scene->GetSystem<wp::UISystem>().SetScreenSize(wp::vec2(kW, kH));
    run.Step(3);
    wp::RenderOptions o;
    o.renderScale = run.scene->GetSystem<wp::Screen>().RenderScale();
    gl.renderer.Render(*run.scene, kW, kH, o);
    wp::PixelImage img = gl.renderer.ReadImage();
    if (const char* dir = std::getenv("WP_RENDER_TEST_SHOTS")) {
        std::string error;
        wp::WritePng(std::string(dir) + "/menu_" + name + ".png", img, error);
    }
    return img;
}

// Share of the pixels in a rectangle darker than `luma` (the title is dark on the sky).
float DarkShare(const wp::PixelImage& img, int x0, int y0, int x1, int y1, float luma) {
    int dark = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++all) {
            wp::vec4 c = img.Pixel(x, y);
            if (0.3f * c.x + 0.59f * c.y + 0.11f * c.z < luma) ++dark;
        }
    return float(dark) / float(all);
}

TEST(MenuScreenshot, EnglishChineseAndHindiTextsAreAllDrawn) {
    WP_REQUIRE_GL();
    MenuRun run;
    struct Case {
        int language;
        const char* name;
    } cases[] = {{0, "english"}, {5, "chinese"}, {6, "hindi"}};
    std::vector<wp::PixelImage> shots;
    for (const Case& c : cases) {
        run.Menu().ChangeLanguage(c.language);
        for (const game::Obje& o : run.Texts().objects) {
            std::string text = o.txt->text;
            for (size_t start = 0; start <= text.size();) {
                size_t end = std::min(text.find('\n', start), text.size());
                const wp::ShapedText& shaped =
                    wp::FontLibrary::Instance().Shape(std::string_view(text).substr(start, end - start), o.txt->language);
                EXPECT_EQ(shaped.notdefCount, 0) << c.name << ": " << text;
                EXPECT_FALSE(shaped.glyphs.empty()) << c.name << ": " << text;
                start = end + 1;
            }
        }
        shots.push_back(Shot(run, c.name));
        // The title's band holds its dark strokes.
        EXPECT_GT(DarkShare(shots.back(), 340, 20, 940, 120, 0.25f), 0.04f) << c.name;
    }
    // Each language draws its own title.
    for (size_t a = 0; a < shots.size(); ++a)
        for (size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_GT(std::abs(DarkShare(shots[a], 340, 20, 940, 120, 0.25f) - DarkShare(shots[b], 340, 20, 940, 120, 0.25f)) +
                          std::abs(DarkShare(shots[a], 340, 20, 640, 120, 0.25f) - DarkShare(shots[b], 340, 20, 640, 120, 0.25f)),
                      0.002f)
                << cases[a].name << " and " << cases[b].name;
}

TEST(MenuScreenshot, TheShadowButtonsSwitchTheShadowsOnTheGround) {
    WP_REQUIRE_GL();
    MenuRun run;
    auto* settings = run.At("/Menu Canvas/Buttons/Settings Panel")->GetComponent<game::ResolutionSetter>();
    wp::PixelImage on = Shot(run, "shadows_on");
    settings->ChangeLight(0);
    wp::PixelImage off = Shot(run, "shadows_off");
    // The ground between the panels, under the herd.
    wp::vec4 lit = off.Average(360, 360, 920, 520), shaded = on.Average(360, 360, 920, 520);
    EXPECT_GT(lit.x + lit.y + lit.z, shaded.x + shaded.y + shaded.z + 0.003f);
    EXPECT_EQ(game::ProfileOf(*run.scene).Get(game::keys::Shadow), 0);
}

}  // namespace
}  // namespace gametest
