/*
 * Checks that the Profile system works in memory at first and that a store handed over with Use()
 * then serves each scene loaded after it. LevelReader is the probe: it reads "Level" and adds one
 * to "Visits" while its scene is being built, so the tests can tell afterwards what that scene
 * saw.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Profile.h"
#include "tests/platform/prefs/TempFolder.h"

namespace wp {
namespace {

// Reads the level when the scene that holds it is built, and marks the visit.
class LevelReader : public Component {
    WP_COMPONENT(LevelReader)

public:
    // Stays -1 if OnCreate never ran, which differs from the 0 that GetInt gives for a missing
    // key.
    int level = -1;

protected:
    void OnCreate() override {
        Profile& profile = GetScene().GetSystem<Profile>();
        level = profile.GetInt("Level");
        profile.SetInt("Visits", profile.GetInt("Visits") + 1);
    }
};

void RegisterScenes(Scene& scene) {
    for (int index : {0, 1})
        scene.RegisterScene(index, [] {
            return std::make_unique<FunctionSceneJob>(
                [](Scene& s) { s.CreateObject("Reader")->AddComponent<LevelReader>(); });
        });
}

int LevelSeenByTheScene(Scene& scene) {
    SceneObject* reader = scene.Find("Reader");
    return reader != nullptr ? reader->GetComponent<LevelReader>()->level : -1;
}

TEST(ProfileService, IsAnEmptyInMemoryProfileUntilAStoreIsHandedIn) {
    LogCapture log;
    Scene scene;
    Profile& profile = scene.GetSystem<Profile>();
    EXPECT_FALSE(profile.HasKey("Level"));
    EXPECT_EQ(profile.GetInt("Level"), 0);
    profile.SetInt("Level", 3);
    profile.SetFloat("Sound", 0.5f);
    profile.SetString("Name", "Bolt");
    EXPECT_TRUE(profile.HasKey("Level"));
    EXPECT_EQ(profile.GetInt("Level"), 3);
    EXPECT_EQ(profile.GetFloat("Sound"), 0.5f);
    EXPECT_EQ(profile.GetString("Name"), "Bolt");
    EXPECT_TRUE(profile.Store().Path().empty());
    EXPECT_TRUE(log.Errors().empty());
}

TEST(ProfileService, EverySceneOfTheRunReachesTheStoreTheAppHandedIn) {
    test::TempFolder dir;
    const auto file = dir / "profile.db";
    LogCapture log;
    {
        // The inner block destroys the scene and its profile before the file is opened again, so
        // the last checks read what reached the disk.
        PrefsStore store;
        ASSERT_TRUE(store.Open(file));
        store.SetInt("Level", 7);

        Scene scene;
        // Must come before the first load, since LevelReader reads the profile during the build.
        scene.GetSystem<Profile>().Use(std::move(store));
        Profile* before = &scene.GetSystem<Profile>();
        EXPECT_EQ(before->Store().Path(), file);
        RegisterScenes(scene);

        ASSERT_TRUE(scene.LoadSceneNow(0));
        EXPECT_EQ(LevelSeenByTheScene(scene), 7);
        // Changed between the loads, so the second scene must see the live value 8 and not the 7
        // first stored.
        scene.GetSystem<Profile>().SetInt("Level", 8);

        scene.LoadScene(1);  // between frames: at once
        scene.Step(0.02f);
        EXPECT_EQ(scene.ActiveSceneIndex(), 1);
        EXPECT_EQ(LevelSeenByTheScene(scene), 8);
        EXPECT_EQ(&scene.GetSystem<Profile>(), before);
        // Each build adds one: the missing key counts as 0, scene 0 makes it 1 and scene 1 makes
        // it 2.
        EXPECT_EQ(scene.GetSystem<Profile>().GetInt("Visits"), 2);
    }
    // Both scenes wrote into the file itself.
    PrefsStore reopened;
    ASSERT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetInt("Level"), 8);
    EXPECT_EQ(reopened.GetInt("Visits"), 2);
    EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
}  // namespace wp
