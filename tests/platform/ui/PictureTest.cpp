/*
 * Writes one valid PNG and one broken file into a temporary content root, then loads them through
 * Assets and shows the good one on an Image. The same picture object goes through the whole test:
 * its pixels are checked, it is swapped into a running scene, and its lifetime is watched with a
 * weak pointer after the widget is destroyed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stb/stb_image_write.h>

#include "platform/core/Assets.h"
#include "platform/ui/Image.h"
#include "platform/ui/RegisterUI.h"
#include "UITestScene.h"

namespace wp {
namespace {

// Redirects the content root for one test. The member initialisers run before the constructor
// body, so previous holds the old root that the destructor puts back.
struct ContentDir {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "wildpaw_ui_pictures";
    std::string previous = Assets::ContentRoot();
    ContentDir() {
        std::filesystem::create_directories(root / "flags");
        Assets::SetContentRoot(root.string());
        Assets::ClearCache();
    }
    ~ContentDir() {
        Assets::SetContentRoot(previous);
        Assets::ClearCache();
        std::filesystem::remove_all(root);
    }
};

TEST(UIPicture, LoadsAsAssetsAndSwapsAtRunTime) {
    RegisterUIComponents();
    ContentDir dir;
    // A 2 × 1 PNG: red, then half-transparent blue.
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 128};
    ASSERT_NE(stbi_write_png((dir.root / "flags/es.png").c_str(), 2, 1, 4, pixels, 8), 0);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the load below.
    std::ofstream((dir.root / "flags/broken.png").string()) << "not a picture";

    AssetRef ref;
    std::string error;
    ASSERT_TRUE(Assets::Load("picture", "flags/es.png", ref, error)) << error;
    auto picture = std::static_pointer_cast<const Picture>(ref.data);
    EXPECT_EQ(picture->width, 2);
    EXPECT_EQ(picture->height, 1);
    EXPECT_EQ(std::vector<uint8_t>(picture->rgba.begin(), picture->rgba.end()),
              std::vector<uint8_t>(pixels, pixels + 8));

    AssetRef bad;
    EXPECT_FALSE(Assets::Load("picture", "flags/broken.png", bad, error));
    EXPECT_NE(error.find("flags/broken.png"), std::string::npos);
    EXPECT_FALSE(Assets::Load("picture", "flags/missing.png", bad, error));
    // The variable still held the text about broken.png, so this shows that the second failure
    // wrote its own.
    EXPECT_NE(error.find("flags/missing.png"), std::string::npos);

    // The flag image shows the new picture in the next frame's draw list.
    test::UITestScene t;
    auto* flag = t.Panel("Flag", nullptr, {0.5f, 0.5f}, {0, 0}, {40, 20})->GetComponent<Image>();
    t.Frame();
    EXPECT_EQ(t.ui.DrawList().quads[0].texture, UITexture::White);
    flag->SetPicture(picture);
    t.Frame();
    EXPECT_EQ(t.ui.DrawList().quads[0].texture, UITexture::Picture);
    EXPECT_EQ(t.ui.DrawList().quads[0].picture, picture.get());

    // Destroyed after the layout but before drawing: the picture the quad shows stays alive.
    std::weak_ptr<const Picture> watch = picture;
    // The test's pointer, the AssetRef, the cache and the Image all have to let go, or the check
    // below would not prove that the draw list holds the picture.
    picture.reset();
    ref.data.reset();
    Assets::ClearCache();
    t.scene.DestroyImmediate(flag->Object());
    EXPECT_FALSE(watch.expired());
    t.Frame();  // the next layout lets go of it
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace wp
