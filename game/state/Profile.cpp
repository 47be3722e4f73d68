/*
 * Lists the preference keys with their types and fills a store that has no level yet with
 * first-run values. A SavedProfile holds just a pointer to its store, so one returned by ProfileOf
 * must not outlive that store.
 */
#include "game/state/Profile.h"

#include <array>

#include "platform/core/Scene.h"
#include "platform/prefs/Profile.h"

namespace game {

namespace {

// A new key needs an entry here, a larger array size and, if seeded, a write in SeedFirstRun. Name
// is marked unseeded because a StringKey carries no first-run value.
constexpr std::array<KeyInfo, 11> kKeys = {{
    {keys::Level.name, KeyType::Int, true},
    {keys::CurrentExp.name, KeyType::Int, true},
    {keys::Upgrade.name, KeyType::Int, true},
    {keys::Vitality.name, KeyType::Int, true},
    {keys::Strenght.name, KeyType::Int, true},
    {keys::QuestActive.name, KeyType::Int, true},
    {keys::Language.name, KeyType::Int, true},
    {keys::Sound.name, KeyType::Float, true},
    {keys::Resolution.name, KeyType::Int, true},
    {keys::Shadow.name, KeyType::Int, true},
    {keys::Name.name, KeyType::String, false},
}};

}  // namespace

std::span<const KeyInfo> ProfileKeys() { return kKeys; }

bool SavedProfile::SeedFirstRun() {
    if (Has(keys::Level)) return false;
    // The order of the first run's writes, as the menu has always made them.
    Set(keys::Language, keys::Language.firstRun);
    Set(keys::Sound, keys::Sound.firstRun);
    for (IntKey k : {keys::Level, keys::Upgrade, keys::CurrentExp, keys::Vitality, keys::Strenght,
                     keys::QuestActive, keys::Resolution, keys::Shadow})
        Set(k, k.firstRun);
    return true;
}

SavedProfile ProfileOf(wp::Scene& scene) { return SavedProfile(scene.GetSystem<wp::Profile>().Store()); }

}  // namespace game
