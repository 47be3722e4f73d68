// Rendered images checked for what a player would see: sky, ground, shadows.
// Small resolutions keep these fast under a software rasteriser.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/render/AnimalRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PropRenderer.h"
#include "tests/platform/render/GlTestContext.h"

namespace wp {
namespace {

constexpr int kW = 160, kH = 120;
using glm::ivec2;

// Flat ground at height 0 around the origin, a camera looking down at it from
// the south, and a sun high in the sky.
struct World {
    Scene scene;
    Camera* camera = nullptr;
    Light* sun = nullptr;
    Terrain* terrain = nullptr;

    World() {
        SceneObject* ground = scene.CreateObject("Ground");
        ground->SetLayer(Layers::kGround);
        ground->transform.SetPosition({-100, 0, -100});
        terrain = ground->AddComponent<Terrain>();
        terrain->sizeX = terrain->sizeZ = 200;
        terrain->Generate(33, [](float, float) { return 0.0f; });

        SceneObject* cam = scene.CreateObject("Main Camera");
        cam->transform.SetPosition({0, 12, -20});
        cam->transform.LookAt({0, 0, 0});
        camera = cam->AddComponent<Camera>();

        SceneObject* light = scene.CreateObject("Directional Light");
        light->transform.SetRotation(Euler(70, 20, 0));
        sun = light->AddComponent<Light>();
    }

    PixelImage Shot(bool shadows = true) {
        auto& gl = test::GlTestContext::Get();
        RenderOptions o;
        o.shadows = shadows;
        scene.Step(1.0f / 60);
        gl.renderer.Render(scene, kW, kH, o);
        PixelImage img = gl.renderer.ReadImage();
        // Set WP_RENDER_TEST_SHOTS to a folder to look at what the tests saw.
        if (const char* dir = std::getenv("WP_RENDER_TEST_SHOTS")) {
            std::string error;
            WritePng(std::string(dir) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                         std::to_string(++shots) + ".png",
                     img, error);
        }
        return img;
    }
    int shots = 0;
};

float Luma(vec4 c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; }

// Pixel of a world point in the last screen camera's image.
ivec2 PixelOf(vec3 world) {
    vec4 clip = test::GlTestContext::Get().renderer.LastViewProjection() * vec4(world, 1);
    vec2 ndc = vec2(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * kW), int((0.5f - ndc.y * 0.5f) * kH)};
}

TEST(Screenshot, SkyAtTopAndTerrainBelow) {
    WP_REQUIRE_GL();
    World w;
    w.camera->clearColor = {0.2f, 0.4f, 0.9f, 1};
    w.camera->GetTransform().SetPosition({0, 3, -20});
    w.camera->GetTransform().LookAt({0, 1, 0});
    PixelImage img = w.Shot();
    ASSERT_EQ(img.width, kW);
    ASSERT_EQ(img.height, kH);
    vec4 top = img.Average(0, 0, kW, 4);
    EXPECT_NEAR(top.x, 0.2f, 0.02f);
    EXPECT_NEAR(top.y, 0.4f, 0.02f);
    EXPECT_NEAR(top.z, 0.9f, 0.02f);
    // The ground fills the lower half: lit grass, green above blue, nothing like the sky.
    for (int y = kH / 2 + 8; y < kH; y += 8) {
        vec4 c = img.Average(0, y, kW, y + 4);
        EXPECT_GT(c.y, c.z) << "row " << y;
        EXPECT_GT(glm::distance(vec3(c), vec3(0.2f, 0.4f, 0.9f)), 0.3f) << "row " << y;
    }
}

TEST(Screenshot, ShadowDarkensGroundUnderAnObjectOnlyWhenOn) {
    WP_REQUIRE_GL();
    World w;
    w.camera->GetTransform().SetPosition({0, 15, -15});
    w.camera->GetTransform().LookAt({0, 0, 0});
    // Sun from behind the object, 60 degrees high: the shadow falls towards the camera.
    w.sun->GetTransform().SetRotation(Euler(60, 180, 0));
    SceneObject* slab = w.scene.CreateObject("Slab");
    slab->transform.SetPosition({0, 3, 0});
    slab->transform.SetLocalScale({2.5f, 0.5f, 2.5f});
    slab->AddComponent<PropRenderer>()->mesh = "box";

    const vec3 shadowSpot(0, 0, -3.0f / std::tan(glm::radians(60.0f)));
    const vec3 openSpot(6, 0, -5);
    struct Case {
        LightShadows mode;
        bool globalSwitch;
        bool expectShadow;
    };
    const Case cases[] = {
        {LightShadows::Soft, true, true},
        {LightShadows::Hard, true, true},
        {LightShadows::None, true, false},
        {LightShadows::Soft, false, false},  // the settings switch overrides the light
    };
    for (const Case& c : cases) {
        w.sun->shadows = c.mode;
        PixelImage img = w.Shot(c.globalSwitch);
        ivec2 s = PixelOf(shadowSpot), o = PixelOf(openSpot);
        float shade = Luma(img.Average(s.x - 1, s.y - 1, s.x + 2, s.y + 2));
        float open = Luma(img.Average(o.x - 1, o.y - 1, o.x + 2, o.y + 2));
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " switch " << c.globalSwitch << " shade " << shade
                                        << " open " << open);
        if (c.expectShadow) EXPECT_LT(shade, open * 0.75f);
        else EXPECT_NEAR(shade, open, 0.03f);
        EXPECT_EQ(gl.renderer.Stats().shadowPass, c.expectShadow);
    }
}

TEST(Screenshot, TextureCameraRendersOnlyWhileActive) {
    WP_REQUIRE_GL();
    World w;
    SceneObject* mapCam = w.scene.CreateObject("Map Camera");
    mapCam->transform.SetPosition({0, 100, 0});
    mapCam->transform.SetRotation(Euler(90, 0, 0));
    Camera* map = mapCam->AddComponent<Camera>();
    map->orthographic = true;
    map->targetTexture = "minimap";
    map->targetWidth = map->targetHeight = 64;
    mapCam->SetActive(false);

    w.Shot();
    EXPECT_EQ(gl.renderer.Stats().cameras, 1);
    mapCam->SetActive(true);
    w.Shot();
    EXPECT_EQ(gl.renderer.Stats().cameras, 2);
    EXPECT_NE(gl.renderer.TargetTexture("minimap"), 0u);
    mapCam->SetActive(false);
    w.Shot();
    EXPECT_EQ(gl.renderer.Stats().cameras, 1);
}

TEST(Screenshot, RenderScaleKeepsTheOutputSize) {
    WP_REQUIRE_GL();
    World w;
    w.camera->clearColor = {0.9f, 0.3f, 0.1f, 1};
    w.camera->GetTransform().SetPosition({0, 3, -20});
    w.camera->GetTransform().LookAt({0, 1, 0});
    RenderOptions o;
    o.renderScale = 0.65f;
    w.scene.Step(1.0f / 60);
    gl.renderer.Render(w.scene, kW, kH, o);
    PixelImage img = gl.renderer.ReadImage();
    EXPECT_EQ(img.width, kW);
    EXPECT_EQ(img.height, kH);
    EXPECT_NEAR(img.Pixel(kW / 2, 1).x, 0.9f, 0.02f);
    EXPECT_GT(img.Pixel(kW / 2, kH - 2).y, img.Pixel(kW / 2, kH - 2).z);
}

// Each of the nine kinds alone against the sky, seen from the side: every one
// draws, and their silhouettes and colours differ enough to tell them apart.
TEST(Screenshot, NineAnimalKindsLookDifferent) {
    WP_REQUIRE_GL();
    const char* kinds[] = {"rabbit", "deer", "zebra", "boar", "hyena", "wolf", "crocodile", "elephant", "lion"};
    struct Look {
        float width, height;  // silhouette extent in pixels
        vec3 colour;          // mean colour of the silhouette
    };
    std::vector<Look> looks;
    for (const char* kind : kinds) {
        Scene scene;
        SceneObject* cam = scene.CreateObject("Camera");
        cam->transform.SetPosition({-9, 1.5f, 0.4f});
        cam->transform.LookAt({0, 1.1f, 0.4f});
        Camera* c = cam->AddComponent<Camera>();
        c->clearColor = {0, 0, 1, 1};
        c->fieldOfView = 40;
        scene.CreateObject("Sun")->AddComponent<Light>()->GetTransform().SetRotation(Euler(50, 60, 0));
        SceneObject* animal = scene.CreateObject(kind);
        animal->AddComponent<AnimalRenderer>()->model = std::string("models/") + kind + ".json";
        scene.Step(1.0f / 60);
        gl.renderer.Render(scene, kW, kH, {});
        PixelImage img = gl.renderer.ReadImage();
        if (const char* dir = std::getenv("WP_RENDER_TEST_SHOTS")) {
            std::string error;
            WritePng(std::string(dir) + "/animal_" + kind + ".png", img, error);
        }
        int x0 = kW, x1 = -1, y0 = kH, y1 = -1, n = 0;
        vec3 sum(0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                vec4 p = img.Pixel(x, y);
                if (p.x < 0.02f && p.y < 0.02f && p.z > 0.98f) continue;  // sky
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                sum += vec3(p);
                ++n;
            }
        ASSERT_GT(n, 20) << kind << " drew nothing";
        looks.push_back({float(x1 - x0 + 1), float(y1 - y0 + 1), sum / float(n)});
    }
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b) {
            float shape = std::abs(looks[a].width - looks[b].width) / kW + std::abs(looks[a].height - looks[b].height) / kH;
            float colour = glm::distance(looks[a].colour, looks[b].colour);
            EXPECT_GT(shape + colour, 0.08f) << kinds[a] << " and " << kinds[b] << " look alike";
        }
}

}  // namespace
}  // namespace wp
