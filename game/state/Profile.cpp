#include "game/state/Profile.h"

#include <array>

#include "platform/core/Scene.h"

namespace game {

namespace {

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

// Keeps the scene's profile: the run's store, or one in memory until one is handed in.
class ProfileService final : public wp::SceneSystem {
public:
    explicit ProfileService(wp::Scene&) { own_.OpenInMemory(); }
    wp::PrefsStore& Store() { return store_ ? *store_ : own_; }
    void Use(wp::PrefsStore& store) { store_ = &store; }

private:
    wp::PrefsStore own_;
    wp::PrefsStore* store_ = nullptr;
};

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

SavedProfile ProfileOf(wp::Scene& scene) { return SavedProfile(scene.GetSystem<ProfileService>().Store()); }

void UseProfileStore(wp::Scene& scene, wp::PrefsStore& store) { scene.GetSystem<ProfileService>().Use(store); }

}  // namespace game
