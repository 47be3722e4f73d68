/*
 * Runs the menu: it prepares the profile and applies stored settings on creation, then brings the
 * controls into line with them on the first frame. Later changes of language or volume are applied
 * and written to the profile at once. StartGame hands over to the LoadAsync sequence, which owns
 * the loading display and keeps the load in load_, where the loading state and Loading() read it.
 */
#include "game/frontend/MainMenu.h"

#include "game/frontend/HostLocalizer.h"
#include "game/frontend/Languages.h"
#include "game/frontend/Localizer.h"
#include "game/frontend/ResolutionSetter.h"
#include "game/host/AD.h"
#include "game/hud/HudTween.h"
#include "game/state/Profile.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoad.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace game {

namespace {

// The menu's notification headline and call to action, by language index.
const std::array<const char*, kLanguages> kHeadlines = {
    "It's War Time",          "Es tiempo de guerra...", "Это военное время...",  "É tempo de guerra...",
    "それは戦争の時です...",  "是战时...",              "यह युद्ध का समय है...", "Es ist kriegszeit...",
    "전쟁 시간이야...",       "Şimdi Savaş Zamanı",     "C'est le temps de la guerre...", "E'tempo di guerra...",
};
// Uses the same order as kHeadlines, since both are read with the same index. A further language
// needs an entry in each; one left out would be a null pointer, from which no std::string may be
// built.
const std::array<const char*, kLanguages> kCallsToAction = {
    "Play Now!",      "¡Reproducir Ahora!", "Играть Cейчас!", "Jogue Agora!", "今すぐプレー！", "现在播放！",
    "अब खेलते हैं!", "Jetzt spielen!",     "지금 플레이!",   "Hemen Oyna!",  "Joue Maintenant!", "Riproduci Ora!",
};

}  // namespace

void MainMenu::Describe(wp::TypeBuilder<MainMenu>& t) {
    t.Field("localizer", &MainMenu::localizer);
    t.Field("language", &MainMenu::language, wp::Between(0, kLanguages - 1, "language index"));
    t.Field("flags", &MainMenu::flags);
    t.Field("activeFlag", &MainMenu::activeFlag);
    t.Field("loadingPanel", &MainMenu::loadingPanel);
    t.Field("loadingSlider", &MainMenu::loadingSlider);
    t.Field("tween", &MainMenu::tween);
    t.Field("playerNames", &MainMenu::playerNames);
    t.Field("startSound", &MainMenu::startSound);
    t.Field("apkbtns", &MainMenu::apkbtns);
    t.Field("volumeSlider", &MainMenu::volumeSlider);
    t.Field("coveredPanel", &MainMenu::coveredPanel);
    t.Op("ChangeLanguage", &MainMenu::ChangeLanguage);
    t.Op("StartGame", &MainMenu::StartGame);
    t.Op("OpenHudTween", &MainMenu::OpenHudTween);
    t.Op("Exit", &MainMenu::Exit);
    t.Op("SetNotification", &MainMenu::SetNotification);
    t.Op("SetSound", &MainMenu::SetSound);
    t.Op("SceneAD", &MainMenu::SceneAD);
    // StartGame starts the sequence by this name, so the two strings must match.
    t.Sequence("LoadAsync", &MainMenu::LoadAsync);
    // The game scene's load it polls: -1 before the start, then its progress.
    t.State("loading", [](const MainMenu& m) { return m.load_ ? m.load_->progress : -1.0f; });
}

void MainMenu::OnCreate() {
    SavedProfile profile = ProfileOf(GetScene());
    // Comes before the reads below, so that they find the seeded values on a first run.
    profile.SeedFirstRun();
    SetRenderScaleFromLevel(GetScene(), ResolutionSetter::LevelOrDefault(profile.Get(keys::Resolution)));
    // The stored volume from the start, so that Exit stores what the player
    // chose rather than the listener's full volume.
    GetScene().GetSystem<wp::AudioSystem>().SetListenerVolume(profile.Get(keys::Sound));
}

void MainMenu::OnFirstFrame() {
    language = ProfileOf(GetScene()).Get(keys::Language);
    // Replaces whatever the scene assigned to the field with the Localizer on this object, or with
    // null if there is none.
    localizer = GetComponent<Localizer>();
    if (language >= 1 && localizer) localizer->SetTexts(language);
    // The flag always agrees with the texts, on the first run too.
    ShowFlag(language);
    // Set without notifying, so showing the stored volume does not set off the slider's change
    // handler.
    if (volumeSlider)
        volumeSlider->SetValueWithoutNotify(GetScene().GetSystem<wp::AudioSystem>().ListenerVolume());
}

void MainMenu::SetSound(float f) {
    GetScene().GetSystem<wp::AudioSystem>().SetListenerVolume(f);
    ProfileOf(GetScene()).Set(keys::Sound, f);
}

void MainMenu::ShowFlag(int i) {
    // An index outside the table shows the English flag: both -1 and 12 give entry 0, as they do
    // for the texts.
    const size_t at = size_t(TableIndex(i));
    if (activeFlag) activeFlag->SetPicture(flags[at]);
}

void MainMenu::ChangeLanguage(int i) {
    // Choosing the current language again does nothing, so neither the texts nor the profile are
    // written.
    if (i == language) return;
    ShowFlag(i);
    language = i;
    ProfileOf(GetScene()).Set(keys::Language, i);
    if (localizer) localizer->SetTexts(i);
    if (auto* host = GetComponent<HostLocalizer>()) host->Apply(i);
}

void MainMenu::StartGame() {
    SavedProfile profile = ProfileOf(GetScene());
    // Written only while no name is stored, so starting later in another language keeps the name
    // from the first start.
    if (!profile.Has(keys::Name)) profile.Set(keys::Name, playerNames[size_t(TableIndex(language))]);
    AD& ad = AD::ins();
    ad.isPlaying = true;
    ad.StartAD();
    if (auto* sounder = GetComponent<wp::AudioSource>(); sounder && startSound) sounder->PlayOneShot(startSound);
    StartSequence("LoadAsync");
}

// Runs across frames, so the menu keeps drawing while the scene loads. The panel goes up and the
// buttons are hidden before the load is requested, which keeps start from being pressed again
// through them.
wp::Sequence MainMenu::LoadAsync() {
    if (loadingPanel) loadingPanel->SetActive(true);
    if (apkbtns) apkbtns->SetActive(false);
    load_ = GetScene().LoadSceneAsync(kGameScene);
    // Either flag ends the wait. The bar is set after the frame has passed, so it shows the
    // progress of the new frame.
    while (!load_->done && !load_->failed) {
        co_await wp::NextFrame{};
        if (loadingSlider) loadingSlider->SetValue(load_->progress);
    }
    if (load_->failed) {
        // A game scene that cannot load leaves the menu usable, not a bar stuck for ever.
        wp::Log::Error("the game scene could not be loaded: " + load_->error);
        // Only a failure undoes the two switches made at the start; after a successful load the
        // panel is left up.
        if (loadingPanel) loadingPanel->SetActive(false);
        if (apkbtns) apkbtns->SetActive(true);
    }
}

void MainMenu::OpenHudTween() {
    if (!tween) return;
    tween->ChangePos();
    // Reads the open flag after ChangePos, so the covered panel follows the state the sliding
    // panel has just been given.
    if (coveredPanel) coveredPanel->SetActive(!tween->open);
}

// Stores the volume the listener has now and loads the menu scene; it does not close the program.
void MainMenu::Exit() {
    ProfileOf(GetScene()).Set(keys::Sound, GetScene().GetSystem<wp::AudioSystem>().ListenerVolume());
    GetScene().LoadScene(kMenuScene);
}

// Follows the language field, which holds the scene's value until the first frame has read the
// profile.
std::string MainMenu::NotificationText1() const { return kHeadlines[size_t(FixedTextIndex(language))]; }
std::string MainMenu::NotificationText2() const { return kCallsToAction[size_t(FixedTextIndex(language))]; }

}  // namespace game
