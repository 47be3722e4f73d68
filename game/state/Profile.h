#pragma once
// The saved profile: the eleven keys of the preference store that hold
// everything the player achieves and chooses, with their value types and
// first-run values, and the first-run seeding. Keys are stored data, so
// their names are fixed as written, misspellings included ("Strenght").
//
// Every reader and writer goes through the typed keys below, so an integer
// key is never read as a float. The profile is trusted as stored: nothing
// here checks ranges (what an odd value means belongs to its reader). The
// game never deletes keys and never resets the profile.
//
// Main thread only, like the store.

#include <span>
#include <string>
#include <string_view>

#include "platform/prefs/PrefsStore.h"

namespace wp {
class Scene;
}

namespace game {

struct IntKey {
    std::string_view name;
    int firstRun;
};
struct FloatKey {
    std::string_view name;
    float firstRun;
};
struct StringKey {
    std::string_view name;  // not seeded: written when the game first starts
};

namespace keys {
inline constexpr IntKey Level{"Level", 1};            // 1 and up; its presence marks a seeded profile
inline constexpr IntKey CurrentExp{"CurrentExp", 0};  // experience towards the next level, whole
inline constexpr IntKey Upgrade{"Upgrade", 1};        // unspent upgrade points
inline constexpr IntKey Vitality{"Vitality", 0};      // points spent on vitality, 0-50
inline constexpr IntKey Strenght{"Strenght", 0};      // points spent on strength, 0-50
inline constexpr IntKey QuestActive{"QuestActive", 0};  // active quest 0-59; 60: all done
inline constexpr IntKey Language{"Language", 5};      // language index 0-11
inline constexpr FloatKey Sound{"Sound", 1.0f};       // listener volume 0-1
inline constexpr IntKey Resolution{"Resolution", 2};  // resolution level 0-3
inline constexpr IntKey Shadow{"Shadow", 1};          // 1: soft sun shadows; other: none
inline constexpr StringKey Name{"Name"};              // the companions' name
}  // namespace keys

enum class KeyType { Int, Float, String };

struct KeyInfo {
    std::string_view name;
    KeyType type;
    bool seeded;  // written by the first-run seeding
};

// The eleven keys in the order of the profile's table.
std::span<const KeyInfo> ProfileKeys();

class SavedProfile {
public:
    explicit SavedProfile(wp::PrefsStore& store) : store_(&store) {}

    // A missing key reads as 0, 0.0 or "".
    int Get(IntKey key) const { return store_->GetInt(key.name); }
    float Get(FloatKey key) const { return store_->GetFloat(key.name); }
    std::string Get(StringKey key) const { return store_->GetString(key.name); }
    void Set(IntKey key, int value) { store_->SetInt(key.name, value); }
    void Set(FloatKey key, float value) { store_->SetFloat(key.name, value); }
    void Set(StringKey key, std::string_view value) { store_->SetString(key.name, value); }
    bool Has(IntKey key) const { return store_->HasKey(key.name); }
    bool Has(StringKey key) const { return store_->HasKey(key.name); }

    // First-run seeding, as the menu does it when it is created: when "Level"
    // is absent, writes "Language" 5, "Sound" 1, "Level" 1, "Upgrade" 1,
    // "CurrentExp" 0, "Vitality" 0, "Strenght" 0, "QuestActive" 0,
    // "Resolution" 2 and "Shadow" 1, in that order. A profile that has
    // "Level" is left alone even if other keys are missing. Returns whether
    // it seeded.
    bool SeedFirstRun();

    wp::PrefsStore& Store() const { return *store_; }

private:
    wp::PrefsStore* store_;
};

// The profile a scene's components read and write: the run's store, held by
// the scene's profile service (an empty in-memory one until the app hands
// the opened file in).
SavedProfile ProfileOf(wp::Scene& scene);

}  // namespace game
