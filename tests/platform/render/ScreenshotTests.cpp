// Rendered images checked for what a player would see: sky, ground, shadows,
// props drawn in part.
// Small resolutions keep these fast under a software rasteriser.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/anim/ParticleEffect.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/view/AnimalRenderer.h"
#include "platform/view/Camera.h"
#include "platform/view/Light.h"
#include "platform/view/FaceCamera.h"
#include "platform/view/FaceUp.h"
#include "platform/view/PropRenderer.h"
#include "platform/view/RenderWorld.h"
#include "platform/view/WorldSprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"
#include "platform/scene/SceneFiles.h"
#include "platform/ui/RegisterUI.h"
#include "platform/ui/UISystem.h"
#include "platform/view/RegisterView.h"
#include "tests/platform/render/GlTestContext.h"

namespace wp {
namespace {

constexpr int kW = 160, kH = 120;
using glm::ivec2;

// An animal model by path, through the asset loader the engine registers at start-up.
Asset<AnimalDescription> Model(const std::string& path) {
    RegisterModelLoader();
    std::string error;
    Asset<AnimalDescription> m = Assets::Get<AnimalDescription>(path, error);
    EXPECT_TRUE(m) << error;
    return m;
}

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

    // A top-down orthographic camera at height 100 over the origin, drawing
    // into the texture "minimap" of `pixels` square (a map camera).
    Camera* AddMapCamera(int pixels, float halfSize = 50, int cullingMask = -1) {
        SceneObject* o = scene.CreateObject("Map Camera");
        o->transform.SetPosition({0, 100, 0});
        o->transform.SetRotation(Euler(90, 0, 0));
        Camera* map = o->AddComponent<Camera>();
        map->orthographic = true;
        map->orthographicSize = halfSize;
        map->targetTexture = "minimap";
        map->targetWidth = map->targetHeight = pixels;
        map->cullingMask = cullingMask;
        return map;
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

// A red wall before the sky, drawn whole, in part and not at all: in part it
// keeps about that share of its pixels (a fine pattern, the sky showing
// through the rest), while the shadow it casts on the ground stays whole.
TEST(Screenshot, APropDrawnInPartShowsWhatIsBehindItAndKeepsItsShadow) {
    WP_REQUIRE_GL();
    World w;
    w.camera->clearColor = {0.2f, 0.4f, 0.9f, 1};
    w.camera->GetTransform().SetPosition({0, 4, -12});
    w.camera->GetTransform().LookAt({0, 4, 0});
    w.sun->GetTransform().SetRotation(Euler(60, 180, 0));  // from behind the wall: its shadow falls toward the camera
    SceneObject* wall = w.scene.CreateObject("Wall");
    wall->transform.SetPosition({0, 4, 0});
    wall->transform.SetLocalScale({4, 4, 0.5f});
    auto* prop = wall->AddComponent<PropRenderer>();
    prop->mesh = "box";
    prop->color = {1, 0, 0, 1};
    const vec3 shadowSpot(0, 0, -4 / std::tan(glm::radians(60.0f)));
    float wholeShade = 0;
    for (float shown : {1.0f, 0.3f, 0.0f}) {
        SCOPED_TRACE(shown);
        prop->shown = shown;
        PixelImage img = w.Shot();
        ivec2 a = PixelOf({-1.5f, 2.5f, -0.25f}), b = PixelOf({1.5f, 5.5f, -0.25f});
        int red = 0, all = 0;
        for (int y = std::min(a.y, b.y); y <= std::max(a.y, b.y); ++y) {
            for (int x = std::min(a.x, b.x); x <= std::max(a.x, b.x); ++x) {
                vec4 c = img.Pixel(x, y);
                red += c.x > 2 * c.y && c.x > 2 * c.z;  // the wall's red, not the sky or the sand
                ++all;
            }
        }
        ASSERT_GT(all, 100);
        EXPECT_NEAR(float(red) / float(all), shown, 0.06f) << red << " of " << all << " pixels of the wall";
        ivec2 sp = PixelOf(shadowSpot);
        float shade = Luma(img.Average(sp.x - 1, sp.y - 1, sp.x + 2, sp.y + 2));
        if (shown == 1) wholeShade = shade;
        else EXPECT_NEAR(shade, wholeShade, 0.02f) << "the shadow stays whole";
    }
}

TEST(Screenshot, TextureCameraRendersOnlyWhileActive) {
    WP_REQUIRE_GL();
    World w;
    SceneObject* mapCam = w.AddMapCamera(64)->Object();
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

// A screen image naming a camera's texture in scene data (the minimap
// display) shows what that camera drew this frame: here only its clear
// colour. The texture camera draws first, so the very first frame shows it.
TEST(Screenshot, InterfaceImageShowsACameraTextureNamedInSceneData) {
    WP_REQUIRE_GL();
    RegisterViewComponents();
    RegisterUIComponents();
    const std::string sceneText = R"({"buildIndex": 0, "objects": [
      {"name": "Main Camera", "components": [{"$type": "Camera", "clearColor": [0.2, 0.4, 0.9, 1]}]},
      {"name": "Map Camera", "position": [0, 100, 0], "rotation": [90, 0, 0],
       "components": [{"$type": "Camera", "orthographic": true, "targetTexture": "minimap",
                       "targetWidth": 32, "targetHeight": 32, "cullingMask": 0, "clearColor": [1, 0, 1, 1]}]},
      {"name": "HUD", "components": [{"$type": "UIRect"}, {"$type": "Canvas", "referenceResolution": [160, 120]}],
       "children": [{"name": "Minimap", "components": [
         {"$type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
          "anchoredPosition": [-4, -4], "sizeDelta": [40, 40]},
         {"$type": "Image", "cameraTexture": "minimap"}]}]}]})";
    struct Case {
        const char* name;
        bool mapCameraOn;
        vec3 inside;  // the display's colour
    };
    const Case cases[] = {
        {"camera on", true, {1, 0, 1}},
        {"camera off: the image's own colour", false, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        auto job = SceneFileJob::FromText("scenes/hud.json", sceneText);
        ASSERT_TRUE(job->PrepareAll()) << job->Error();
        job->Build(scene);
        scene.FindPath("/Map Camera")->SetActive(c.mapCameraOn);
        scene.GetSystem<UISystem>().SetScreenSize({kW, kH});
        scene.Step(1.0f / 60);
        gl.renderer.Render(scene, kW, kH, {});
        PixelImage shot = gl.renderer.ReadImage();
        vec4 inside = shot.Average(kW - 40, 8, kW - 8, 40);
        EXPECT_NEAR(inside.x, c.inside.x, 0.02f);
        EXPECT_NEAR(inside.y, c.inside.y, 0.02f);
        EXPECT_NEAR(inside.z, c.inside.z, 0.02f);
        EXPECT_NEAR(shot.Pixel(8, 8).z, 0.9f, 0.02f);  // the main view elsewhere
    }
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

// How one animal looks at play distance: the pixels it covers from a few
// views, and the colours it shows there.
struct AnimalLook {
    static constexpr int kW = 320, kH = 240;
    std::vector<bool> mask;   // every view's pixels, one after the other
    vec3 bands[3];            // mean colour of the darkest fifth, the middle and the lightest fifth
};

// The kind alone against a sky of one colour, in the game's daylight, from
// the game camera's distance and pitch: from above and behind, beside, and
// ahead, as the player meets it in the field.
AnimalLook LookAt(const std::string& model) {
    auto& gl = test::GlTestContext::Get();
    const vec3 sky(0, 0, 1);
    const float kYaws[] = {200, 270, 330};  // 180 is straight behind
    AnimalLook look;
    std::vector<vec3> colours;
    for (float yaw : kYaws) {
        Scene scene;
        SceneObject* cam = scene.CreateObject("Camera");
        const float distance = 12, pitch = glm::radians(22.0f);
        const vec3 focus(0, 1, 0);
        vec3 at = focus + distance * vec3(std::cos(pitch) * std::sin(glm::radians(yaw)), std::sin(pitch),
                                          std::cos(pitch) * std::cos(glm::radians(yaw)));
        cam->transform.SetPosition(at);
        cam->transform.LookAt(focus);
        cam->AddComponent<Camera>()->clearColor = {sky.x, sky.y, sky.z, 1};
        scene.CreateObject("Directional Light")->AddComponent<Light>()->GetTransform().SetRotation(Euler(48, 35, 0));
        AnimalRenderer* animal = scene.CreateObject("Animal")->AddComponent<AnimalRenderer>();
        animal->model = Model(model);
        scene.Step(1.0f / 60);
        gl.renderer.Render(scene, AnimalLook::kW, AnimalLook::kH, {});
        PixelImage img = gl.renderer.ReadImage();
        if (const char* dir = std::getenv("WP_RENDER_TEST_SHOTS")) {
            std::string error, name = model.substr(model.find('/') + 1);
            WritePng(std::string(dir) + "/look_" + name + "_" + std::to_string(int(yaw)) + ".png", img, error);
        }
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                vec3 p = vec3(img.Pixel(x, y));
                bool on = glm::distance(p, sky) > 0.03f;
                look.mask.push_back(on);
                if (!on) continue;
                colours.push_back(p);
            }
    }
    EXPECT_GT(colours.size(), 40u) << model << " hardly shows";
    if (colours.empty()) return look;
    std::sort(colours.begin(), colours.end(), [](vec3 a, vec3 b) { return Luma(vec4(a, 1)) < Luma(vec4(b, 1)); });
    const size_t cut[4] = {0, colours.size() / 5, colours.size() - colours.size() / 5, colours.size()};
    for (int b = 0; b < 3; ++b) {
        vec3 sum(0);
        for (size_t i = cut[b]; i < cut[b + 1]; ++i) sum += colours[i];
        look.bands[b] = sum / float(std::max<size_t>(1, cut[b + 1] - cut[b]));
    }
    return look;
}

// Of the pixels either covers, the share only one of them covers (0: the same outline).
float OutlineDistance(const AnimalLook& a, const AnimalLook& b) {
    int either = 0, one = 0;
    for (size_t i = 0; i < a.mask.size(); ++i) {
        either += a.mask[i] || b.mask[i];
        one += a.mask[i] != b.mask[i];
    }
    return either ? float(one) / float(either) : 0;
}

// Mean distance of the dark, middle and light colours (0: the same colours).
float ColourDistance(const AnimalLook& a, const AnimalLook& b) {
    float sum = 0;
    for (int i = 0; i < 3; ++i) sum += glm::distance(a.bands[i], b.bands[i]);
    return sum / 3;
}

constexpr float kOutlineApart = 0.3f, kColourApart = 0.08f;
// Two animals of one kind: where they share a build (the player's lion and a
// wild one), only colouring tells them apart, and by more; where the head
// differs (the maneless companions), the usual colour margin is enough.
constexpr float kOwnColourApart = 0.25f, kOwnOutlineApart = 0.1f;

// The nine kinds, the player's own animal and its companions, each against
// every other: the outlines they leave and their colours both differ by a
// margin.
TEST(Screenshot, AnimalKindsDifferInOutlineAndColour) {
    WP_REQUIRE_GL();
    const struct {
        const char* model;
        const char* kind;
    } kinds[] = {{"rabbit", "rabbit"}, {"deer", "deer"},     {"zebra", "zebra"},         {"boar", "boar"},
                 {"hyena", "hyena"},   {"wolf", "wolf"},     {"crocodile", "crocodile"}, {"elephant", "elephant"},
                 {"lion", "lion"},     {"player", "lion"},   {"lioness", "lion"}};
    std::vector<AnimalLook> looks;
    for (const auto& k : kinds) looks.push_back(LookAt(std::string("models/") + k.model + ".json"));
    struct Least {
        float value = 1e9f;
        std::string pair;
    } outline, colour;
    auto note = [](Least& least, float v, const std::string& pair) {
        if (v < least.value) least = {v, pair};
    };
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b) {
            std::string pair = std::string(kinds[a].model) + " and " + kinds[b].model;
            float o = OutlineDistance(looks[a], looks[b]), c = ColourDistance(looks[a], looks[b]);
            // WP_LOOK_TABLE prints every pair, for tuning the models.
            if (std::getenv("WP_LOOK_TABLE")) std::printf("%-22s %.3f %.3f\n", pair.c_str(), o, c);
            if (std::string(kinds[a].kind) == kinds[b].kind) {
                EXPECT_GT(c, o > kOwnOutlineApart ? kColourApart : kOwnColourApart) << pair << " pass for each other";
                continue;
            }
            note(outline, o, pair), note(colour, c, pair);
            EXPECT_GT(o, kOutlineApart) << pair << " leave one outline";
            EXPECT_GT(c, kColourApart) << pair << " have one colouring";
        }
    std::printf("closest outlines %.3f (%s), colours %.3f (%s)\n", outline.value, outline.pair.c_str(), colour.value,
                colour.pair.c_str());
}

// The measures see through a kind that is another under a new name: the same
// model twice falls below both margins.
TEST(Screenshot, AnimalLooksCatchAKindMadeTheSame) {
    WP_REQUIRE_GL();
    AnimalLook wolf = LookAt("models/wolf.json"), again = LookAt("models/wolf.json");
    EXPECT_LT(OutlineDistance(wolf, again), kOutlineApart);
    EXPECT_LT(ColourDistance(wolf, again), kColourApart);
}

// Pixels of an exact colour (unlit interface colours come out as given).
struct ColourBox {
    int count = 0, x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int Width() const { return count ? x1 - x0 + 1 : 0; }
    int Height() const { return count ? y1 - y0 + 1 : 0; }
};
ColourBox FindColour(const PixelImage& img, vec3 colour, float tolerance = 0.1f) {
    ColourBox b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (glm::distance(vec3(img.Pixel(x, y)), colour) < tolerance) {
                ++b.count;
                b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
            }
    return b;
}

// A wolf with a red world-space bar over it (a 1 m x 0.12 m canvas), seen
// from 60 degrees to the side of where the bar points at first.
TEST(Screenshot, WorldSpaceBarOverAnAnimalFacesTheCamera) {
    WP_REQUIRE_GL();
    const vec3 red(1, 0, 0);
    struct Case {
        const char* name;
        bool faceCamera;
        bool wallInFront;
    };
    const Case cases[] = {
        {"turned to the camera", true, false},
        {"left as placed", false, false},
        {"behind a wall", true, true},
    };
    ColourBox facing;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.camera->clearColor = {0.2f, 0.4f, 0.9f, 1};
        // The camera looks at the bar from the south-west, 60 degrees off the world's +z.
        const vec3 barAt(0, 1.6f, 0);
        w.camera->GetTransform().SetPosition(barAt + vec3(-std::sin(glm::radians(60.0f)), 0.25f,
                                                          -std::cos(glm::radians(60.0f))) * 5.0f);
        w.camera->GetTransform().LookAt(barAt);
        w.camera->Object()->SetTag("MainCamera");
        SceneObject* wolf = w.scene.CreateObject("Wolf");
        wolf->AddComponent<AnimalRenderer>()->model = Model("models/wolf.json");

        SceneObject* bar = w.scene.CreateObject("Bar");
        bar->transform.SetPosition(barAt);
        bar->transform.SetLocalScale(vec3(0.01f));
        bar->AddComponent<UIRect>()->sizeDelta = {100, 12};
        bar->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        bar->AddComponent<Image>()->color = {1, 0, 0, 1};
        if (c.faceCamera) bar->AddComponent<FaceCamera>();
        if (c.wallInFront) {
            SceneObject* wall = w.scene.CreateObject("Wall");
            wall->transform.SetPosition(barAt + (w.camera->GetTransform().Position() - barAt) * 0.4f);
            wall->transform.SetLocalScale({3, 3, 3});
            wall->AddComponent<PropRenderer>()->mesh = "box";
        }
        PixelImage img = w.Shot();
        ColourBox box = FindColour(img, red);
        SCOPED_TRACE(testing::Message() << box.count << " red pixels in " << box.Width() << " x " << box.Height());
        if (c.wallInFront) {
            EXPECT_EQ(box.count, 0) << "the bar shows through the wall";
            EXPECT_GT(gl.renderer.Stats().uiQuads, 0);  // it was drawn, and lost the depth test
            continue;
        }
        ASSERT_GT(box.count, 12);
        // Over the animal: the bar's centre is where its world point projects.
        ivec2 centre = PixelOf(barAt);
        EXPECT_NEAR((box.x0 + box.x1) / 2, centre.x, 3);
        EXPECT_NEAR((box.y0 + box.y1) / 2, centre.y, 3);
        if (c.faceCamera) {
            facing = box;
            // Square-on: an upright rectangle filled edge to edge, as wide as 1 m
            // at 5 m through a 60-degree view (about 0.19 of the image height per metre).
            float expectWidth = kH / (2 * 5 * std::tan(glm::radians(30.0f)));
            EXPECT_NEAR(box.Width(), expectWidth, expectWidth * 0.12f);
            EXPECT_GT(box.count, int(0.85f * float(box.Width() * box.Height())));
            EXPECT_GT(box.Width(), 5 * box.Height());
        } else {
            // Seen at 60 degrees it is foreshortened to about half its width.
            EXPECT_LT(box.Width(), int(0.7f * float(facing.Width())));
        }
    }
}

// A burst of yellow particles in front of the camera draws as billboards.
TEST(Screenshot, ParticleBurstDrawsBillboards) {
    WP_REQUIRE_GL();
    World w;
    w.camera->clearColor = {0.2f, 0.4f, 0.9f, 1};
    w.camera->GetTransform().SetPosition({0, 3, -10});
    w.camera->GetTransform().LookAt({0, 3, 0});
    SceneObject* fx = w.scene.CreateObject("Sparks");
    fx->transform.SetPosition({0, 3, 0});
    ParticleEffect* e = fx->AddComponent<ParticleEffect>();
    e->burst = 40;
    e->rate = 0;
    e->startSpeed = {0.5f, 1};
    e->coneAngle = 180;
    e->lifetime = {5, 5};
    e->startSize = e->endSize = 0.6f;
    e->startColor = e->endColor = {1, 1, 0, 1};
    e->Play();
    PixelImage img = w.Shot();
    EXPECT_EQ(gl.renderer.Stats().particles, int(e->Particles().size()));
    EXPECT_GT(e->Particles().size(), 0u);
    EXPECT_GT(FindColour(img, vec3(1, 1, 0), 0.25f).count, 20);
    // A map camera draws them only when its mask has the effect's layer.
    Camera* map = w.AddMapCamera(32, 50, int(~Layers::Bit(fx->Layer())));
    SceneObject* mapCam = map->Object();
    gl.renderer.Render(w.scene, kW, kH, {});
    EXPECT_EQ(gl.renderer.Stats().particles, int(e->Particles().size()));
    map->cullingMask = -1;
    gl.renderer.Render(w.scene, kW, kH, {});
    EXPECT_EQ(gl.renderer.Stats().particles, 2 * int(e->Particles().size()));
    mapCam->SetActive(false);
    RenderOptions off;
    off.drawParticles = false;
    gl.renderer.Render(w.scene, kW, kH, off);
    EXPECT_EQ(FindColour(gl.renderer.ReadImage(), vec3(1, 1, 0), 0.25f).count, 0);
}

// A text line in each script the game writes, on a screen canvas: every one
// shapes with real glyphs (no empty boxes) and puts visible pixels on screen.
TEST(Screenshot, TextInEveryScriptRendersGlyphs) {
    WP_REQUIRE_GL();
    constexpr int W = 320, H = 240;
    struct Line {
        const char* script;
        std::string text;
        int language;
    };
    const Line lines[] = {
        {"Latin", "Upgrade points: 3", 0},
        {"Cyrillic", "Очки улучшений: 3", 2},
        {"Devanagari", "अपग्रेड अंक: 3", 6},
        {"CJK", "升级点: 3", 5},
        {"Hangul", "업그레이드 포인트: 3", 8},
        {"Japanese", "アップグレードポイント: 3", 4},
    };
    Scene scene;
    SceneObject* cam = scene.CreateObject("Camera");
    cam->AddComponent<Camera>()->clearColor = {0, 0, 0, 1};
    UISystem& ui = scene.GetSystem<UISystem>();
    ui.SetScreenSize({W, H});
    SceneObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<UIRect>();
    canvasObject->AddComponent<Canvas>()->referenceResolution = {W, H};
    std::vector<UIRect*> rects;
    for (size_t i = 0; i < std::size(lines); ++i) {
        SceneObject* o = scene.CreateObject(lines[i].script, canvasObject);
        UIRect* r = o->AddComponent<UIRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 1};
        r->anchoredPosition = {8, -8 - 36.0f * float(i)};
        r->sizeDelta = {W - 16, 32};
        Text* t = o->AddComponent<Text>();
        t->text = lines[i].text;
        t->fontSize = 20;
        t->language = lines[i].language;
        t->color = {1, 1, 1, 1};
        rects.push_back(r);
    }
    scene.Step(1.0f / 60);
    gl.renderer.Render(scene, W, H, {});
    PixelImage img = gl.renderer.ReadImage();
    if (const char* dir = std::getenv("WP_RENDER_TEST_SHOTS")) {
        std::string error;
        WritePng(std::string(dir) + "/scripts.png", img, error);
    }
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(lines[i].script);
        EXPECT_EQ(FontLibrary::Instance().Shape(lines[i].text, lines[i].language).notdefCount, 0);
        // The line's rectangle in image rows (the interface counts y up from the bottom).
        Rect r = rects[i]->ScreenRect();
        int x0 = int(r.min.x), x1 = int(r.max.x), y0 = H - int(r.max.y), y1 = H - int(r.min.y);
        int lit = 0, columns = 0;
        for (int x = x0; x < x1; ++x) {
            bool any = false;
            for (int y = y0; y < y1; ++y)
                if (Luma(img.Pixel(x, y)) > 0.5f) ++lit, any = true;
            columns += any;
        }
        // Glyph strokes across much of the line, not a stray dot.
        EXPECT_GT(lit, 60);
        EXPECT_GT(columns, 40);
    }
    // Nothing outside the lines: below the last one the screen stays black.
    EXPECT_LT(Luma(img.Average(0, 8 + 36 * 6 + 4, W, H)), 0.01f);
}

// The creatures' layer is the game's; this test names it as a project would.
int CreatureLayer() {
    std::string error;
    if (Layers::Index("Creature") < 0) Layers::Define(7, "Creature", error);
    return Layers::Index("Creature");
}

// A wolf carrying a red health bar (facing the main camera) and a blue map
// icon lying face-up, 3 m x 1.5 m with a yellow tip in its top-right quarter,
// under a top-down map camera at height 100 drawing into a texture. Each
// camera shows the canvases on its own layers; with every layer on, both
// canvases show in both, so the filter is what keeps them apart.
TEST(Screenshot, MapCameraShowsFaceUpIconsAndMainCameraShowsBars) {
    WP_REQUIRE_GL();
    const vec3 red(1, 0, 0), blue(0, 0, 1), yellow(1, 1, 0);
    const int mapLayer = Layers::kMinimap;
    const int creatureLayer = CreatureLayer();
    ASSERT_GE(creatureLayer, 0);
    constexpr int kMap = 128;
    constexpr float kMapHalf = 10;  // the map shows x and z in -10..10
    const vec3 at(6, 0, 4);

    struct Case {
        const char* name;
        float wolfYaw;
        bool everyLayer;
        ivec2 tipSide;  // where the tip lies from the icon's centre on the map (columns, rows)
    };
    const Case cases[] = {
        {"heading north", 0, false, {1, -1}},
        {"heading east", 90, false, {1, 1}},  // top to the east, right side to the south
        {"every layer in both cameras", 0, true, {1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.camera->Object()->SetTag("MainCamera");
        w.camera->clearColor = {0.2f, 0.4f, 0.9f, 1};
        w.camera->GetTransform().SetPosition(at + vec3(0, 7, -5));
        w.camera->GetTransform().LookAt(at + vec3(0, 1, 0));
        w.camera->cullingMask = c.everyLayer ? -1 : int(~Layers::Bit(mapLayer));

        w.AddMapCamera(kMap, kMapHalf, c.everyLayer ? -1 : int(Layers::Bit(Layers::kGround) | Layers::Bit(mapLayer)));

        SceneObject* wolf = w.scene.CreateObject("Wolf");
        wolf->SetLayer(creatureLayer);
        wolf->transform.SetPosition(at);
        wolf->transform.SetRotation(Euler(0, c.wolfYaw, 0));
        wolf->AddComponent<AnimalRenderer>()->model = Model("models/wolf.json");

        // World canvases write no depth and draw in creation order: the icon
        // first, so the bar above it covers it on the map as it should.
        SceneObject* icon = w.scene.CreateObject("Map Icon", wolf);
        icon->SetLayer(mapLayer);
        icon->transform.SetLocalPosition({0, 0.5f, 0});
        icon->transform.SetLocalScale(vec3(0.01f));
        icon->AddComponent<UIRect>()->sizeDelta = {300, 150};
        icon->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        icon->AddComponent<Image>()->color = {0, 0, 1, 1};
        icon->AddComponent<FaceUp>()->followYaw = true;
        SceneObject* tip = w.scene.CreateObject("Tip", icon);
        UIRect* tipRect = tip->AddComponent<UIRect>();
        tipRect->anchorMin = {0.5f, 0.5f};
        tipRect->anchorMax = {1, 1};
        tipRect->sizeDelta = {0, 0};
        tip->AddComponent<Image>()->color = {1, 1, 0, 1};

        SceneObject* bar = w.scene.CreateObject("Health Bar", wolf);
        bar->SetLayer(creatureLayer);
        bar->transform.SetLocalPosition({0, 1.6f, 0});
        bar->transform.SetLocalScale(vec3(0.01f));
        bar->AddComponent<UIRect>()->sizeDelta = {250, 40};
        bar->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
        bar->AddComponent<Image>()->color = {1, 0, 0, 1};
        bar->AddComponent<FaceCamera>();

        PixelImage view = w.Shot();
        PixelImage mapImage = gl.renderer.ReadTargetImage("minimap");
        ASSERT_EQ(mapImage.width, kMap);
        ASSERT_EQ(mapImage.height, kMap);
        if (const char* dir = std::getenv("WP_RENDER_TEST_SHOTS")) {
            std::string error;
            WritePng(std::string(dir) + "/MapCamera_" + std::to_string(&c - cases) + ".png", mapImage, error);
        }
        ColourBox mapIcon = FindColour(mapImage, blue), mapTip = FindColour(mapImage, yellow);
        ColourBox mapBar = FindColour(mapImage, red);
        ColourBox viewIcon = FindColour(view, blue), viewBar = FindColour(view, red);
        SCOPED_TRACE(testing::Message() << "map: icon " << mapIcon.count << " (" << mapIcon.Width() << " x "
                                        << mapIcon.Height() << "), tip " << mapTip.count << ", bar " << mapBar.count
                                        << "; view: icon " << viewIcon.count << ", bar " << viewBar.count);

        // On the map the icon lies at the wolf's place (north up, east right),
        // seen square-on: 3 m x 1.5 m at 6.4 pixels per metre, turned with the wolf.
        const float perMetre = kMap / (2 * kMapHalf);
        ASSERT_GT(mapIcon.count, 40);
        EXPECT_NEAR((mapIcon.x0 + mapIcon.x1) * 0.5f, (at.x + kMapHalf) * perMetre, 2);
        EXPECT_NEAR((mapIcon.y0 + mapIcon.y1) * 0.5f, (kMapHalf - at.z) * perMetre, 2);
        const bool turned = c.wolfYaw != 0;
        EXPECT_NEAR(mapIcon.Width(), (turned ? 1.5f : 3) * perMetre, 2);
        EXPECT_NEAR(mapIcon.Height(), (turned ? 3 : 1.5f) * perMetre, 2);
        // Not mirrored: the tip is in the quarter the icon's top-right turns to.
        ASSERT_GT(mapTip.count, 10);
        vec2 iconCentre((mapIcon.x0 + mapIcon.x1) * 0.5f, (mapIcon.y0 + mapIcon.y1) * 0.5f);
        vec2 tipCentre((mapTip.x0 + mapTip.x1) * 0.5f, (mapTip.y0 + mapTip.y1) * 0.5f);
        EXPECT_GT((tipCentre.x - iconCentre.x) * float(c.tipSide.x), 1.5f);
        EXPECT_GT((tipCentre.y - iconCentre.y) * float(c.tipSide.y), 1.5f);

        // The main view shows the bar over the wolf, square-on.
        ASSERT_GT(viewBar.count, 40);
        ivec2 barAt = PixelOf(at + vec3(0, 1.6f, 0));
        EXPECT_NEAR((viewBar.x0 + viewBar.x1) / 2, barAt.x, 3);
        EXPECT_NEAR((viewBar.y0 + viewBar.y1) / 2, barAt.y, 3);
        EXPECT_GT(viewBar.Width(), 4 * viewBar.Height());

        if (c.everyLayer) {
            EXPECT_GT(mapBar.count, 5) << "the bar is off the map only by its layer";
            EXPECT_GT(viewIcon.count, 20) << "the icon is out of the main view only by its layer";
        } else {
            EXPECT_EQ(mapBar.count, 0) << "the health bar shows on the map";
            EXPECT_EQ(viewIcon.count, 0) << "the map icon shows in the main view";
            EXPECT_EQ(FindColour(view, yellow).count, 0);
        }
    }
}

// A 4 m x 2 m sprite whose picture is red on its left half and green on its
// right, seen by a top-down map camera drawing the Ground and Minimap layers
// into a texture and by a main camera drawing every other layer. Each camera
// shows it only on its layers; face-up it lies flat with its top where its
// object heads, upright it stands in its object's plane.
TEST(Screenshot, WorldSpriteShowsOnTheCamerasOfItsLayerTurnedAndTinted) {
    WP_REQUIRE_GL();
    const int mapLayer = Layers::kMinimap;
    ASSERT_GE(mapLayer, 0) << "no free layer for the map";
    constexpr int kMap = 128;
    constexpr float kMapHalf = 10;
    const vec3 at(3, 1.5f, -2);
    auto picture = Picture::FromPixels(2, 1, {255, 0, 0, 255, 0, 255, 0, 255}, "red-green");

    struct Case {
        const char* name;
        bool faceUp, followYaw, onMapLayer;
        float yaw;
        vec3 tint;
        ivec2 greenSide;  // where the green half lies from the red one (columns, rows) in the camera that shows it
    };
    const Case cases[] = {
        {"face-up, heading north", true, true, true, 0, {1, 1, 1}, {1, 0}},
        {"face-up, heading east: its top to the east", true, true, true, 90, {1, 1, 1}, {0, 1}},
        {"face-up, north whatever the heading", true, false, true, 90, {1, 1, 1}, {1, 0}},
        {"face-up, tinted", true, true, true, 0, {0.5f, 0.5f, 0.5f}, {1, 0}},
        {"upright, on the default layer", false, true, false, 0, {1, 1, 1}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.camera->clearColor = {0.2f, 0.4f, 0.9f, 1};
        w.camera->GetTransform().SetPosition(at + vec3(0, 1.5f, -10));
        w.camera->GetTransform().LookAt(at);
        w.camera->cullingMask = int(~Layers::Bit(mapLayer));

        w.AddMapCamera(kMap, kMapHalf, int(Layers::Bit(Layers::kGround) | Layers::Bit(mapLayer)));

        SceneObject* icon = w.scene.CreateObject("Icon");
        icon->SetLayer(c.onMapLayer ? mapLayer : 0);
        icon->transform.SetPositionAndRotation(at, Euler(0, c.yaw, 0));
        WorldSprite* sprite = icon->AddComponent<WorldSprite>();
        sprite->picture.data = picture;
        sprite->picture.path = picture->path;
        sprite->size = {4, 2};
        sprite->faceUp = c.faceUp;
        sprite->followYaw = c.followYaw;
        sprite->color = {c.tint.x, c.tint.y, c.tint.z, 1};

        PixelImage view = w.Shot();
        PixelImage mapImage = gl.renderer.ReadTargetImage("minimap");
        EXPECT_EQ(gl.renderer.Stats().sprites, 1);  // drawn by one of the two cameras
        const PixelImage& shows = c.onMapLayer ? mapImage : view;
        const PixelImage& hides = c.onMapLayer ? view : mapImage;
        const vec3 red = vec3(1, 0, 0) * c.tint, green = vec3(0, 1, 0) * c.tint;
        ColourBox r = FindColour(shows, red, 0.06f), g = FindColour(shows, green, 0.06f);
        SCOPED_TRACE(testing::Message() << "red " << r.count << " at " << r.x0 << "-" << r.x1 << ", " << r.y0 << "-"
                                        << r.y1 << "; green " << g.count << " at " << g.x0 << "-" << g.x1 << ", "
                                        << g.y0 << "-" << g.y1);
        ASSERT_GT(r.count, 20);
        ASSERT_GT(g.count, 20);
        vec2 rc((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f), gc((g.x0 + g.x1) * 0.5f, (g.y0 + g.y1) * 0.5f);
        for (int axis = 0; axis < 2; ++axis) {
            float d = gc[axis] - rc[axis];
            if (c.greenSide[axis] == 0) {
                EXPECT_LT(std::abs(d), 2) << "axis " << axis;
            } else {
                EXPECT_GT(d * float(c.greenSide[axis]), 4) << "axis " << axis;
            }
        }
        if (c.onMapLayer) {
            // On the map, where it lies: 6.4 pixels per metre, north up.
            const float perMetre = kMap / (2 * kMapHalf);
            vec2 centre = (rc + gc) * 0.5f;
            EXPECT_NEAR(centre.x, (at.x + kMapHalf) * perMetre, 2);
            EXPECT_NEAR(centre.y, (kMapHalf - at.z) * perMetre, 2);
        }
        if (c.tint != vec3(1)) {
            EXPECT_EQ(FindColour(shows, vec3(1, 0, 0), 0.06f).count, 0) << "the tint was lost";
        }
        EXPECT_EQ(FindColour(hides, red, 0.06f).count, 0) << "shown by a camera without its layer";
        EXPECT_EQ(FindColour(hides, green, 0.06f).count, 0) << "shown by a camera without its layer";
    }
}

}  // namespace
}  // namespace wp
