// The saved profile's keys and the first-run seeding.

#include <gtest/gtest.h>

#include <set>

#include "game/state/Profile.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Profile.h"

namespace game {
namespace {

// Rows are matched to ProfileKeys() by position, so moving a key within the list fails this test
// just as renaming it does. The stored names are part of what is checked and must stay spelled as
// they are here.
TEST(ProfileKeys, ElevenKeysWithTheirStoredNamesAndTypes) {
    struct Row {
        const char* name;
        KeyType type;
        bool seeded;
    } expected[] = {{"Level", KeyType::Int, true},      {"CurrentExp", KeyType::Int, true},
                    {"Upgrade", KeyType::Int, true},    {"Vitality", KeyType::Int, true},
                    {"Strenght", KeyType::Int, true},   {"QuestActive", KeyType::Int, true},
                    {"Language", KeyType::Int, true},   {"Sound", KeyType::Float, true},
                    {"Resolution", KeyType::Int, true}, {"Shadow", KeyType::Int, true},
                    {"Name", KeyType::String, false}};
    auto keys = ProfileKeys();
    // This has to be an ASSERT: the loop below indexes expected by the size of keys, so a longer
    // key list would read past the end of the array.
    ASSERT_EQ(keys.size(), std::size(expected));
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].name, expected[i].name);
        EXPECT_EQ(keys[i].type, expected[i].type) << expected[i].name;
        EXPECT_EQ(keys[i].seeded, expected[i].seeded) << expected[i].name;
    }
}

TEST(FirstRunSeeding, FreshProfileGetsTheTenFirstRunValuesAndNoName) {
    // The nine integers below and the Sound float make up the ten seeded values. Name is the one
    // key left absent.
    wp::PrefsStore store;
    SavedProfile profile(store);
    EXPECT_TRUE(profile.SeedFirstRun());
    struct Row {
        IntKey key;
        int value;
    } ints[] = {{keys::Language, 5},   {keys::Level, 1},       {keys::Upgrade, 1},    {keys::CurrentExp, 0},
                {keys::Vitality, 0},   {keys::Strenght, 0},    {keys::QuestActive, 0}, {keys::Resolution, 2},
                {keys::Shadow, 1}};
    for (const Row& r : ints) {
        // Get gives 0 for an absent key, as the next test shows with Language, so the rows that
        // expect 0 would pass without being stored. HasKey tells the two apart.
        EXPECT_TRUE(store.HasKey(r.key.name)) << r.key.name;
        EXPECT_EQ(profile.Get(r.key), r.value) << r.key.name;
    }
    EXPECT_TRUE(store.HasKey("Sound"));
    EXPECT_EQ(profile.Get(keys::Sound), 1.0f);
    // Stored as a float: an integer read of it gives nothing.
    EXPECT_EQ(store.GetInt("Sound"), 0);
    EXPECT_FALSE(profile.Has(keys::Name));
}

TEST(FirstRunSeeding, ProfileWithLevelIsNeverSeededAgain) {
    wp::PrefsStore store;
    store.SetInt("Level", 7);
    SavedProfile profile(store);
    // One stored Level is enough to stop seeding altogether: Language and Upgrade stay absent
    // rather than being filled in around it.
    EXPECT_FALSE(profile.SeedFirstRun());
    EXPECT_EQ(profile.Get(keys::Level), 7);
    EXPECT_FALSE(store.HasKey("Language"));
    EXPECT_EQ(profile.Get(keys::Language), 0);  // English
    EXPECT_FALSE(store.HasKey("Upgrade"));
}

TEST(SavedProfile, IsTheScenesProfileService) {
    wp::Scene scene;
    // One value is written through each side and read through the other, which shows that both
    // work on the same stored data.
    ProfileOf(scene).Set(keys::Strenght, 3);
    EXPECT_EQ(scene.GetSystem<wp::Profile>().GetInt("Strenght"), 3);
    scene.GetSystem<wp::Profile>().SetString("Name", "Simba");
    EXPECT_EQ(ProfileOf(scene).Get(keys::Name), "Simba");
}

}  // namespace
}  // namespace game
