#pragma once
// MainMenu: the menu scene's own component, on the object that also holds the
// menu's Localizer and an audio source. When created it seeds an empty
// profile (first run), applies the stored resolution level and volume; on its
// first frame it shows the stored language's texts and flag. Its operations
// are bound to the menu's controls: the language buttons, start, the sliding
// panel's toggle and exit. A change of language also reaches the host's own
// panels (HostLocalizer on the same object).
//
// Starting the game stores the companions' default name if there is none,
// sets the ad component playing, asks for the start advertisement, plays the
// start sound and loads the game scene (build index 1) in the background
// while the loading bar follows the load, polled once a frame. Its volume
// control sets and stores the listener volume, as the game scene's does.

#include <array>
#include <memory>
#include <string>

#include "game/frontend/Loc.h"
#include "game/host/AD.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace wp {
struct AsyncLoad;
struct AudioClip;
class Image;
struct Picture;
class Slider;
}  // namespace wp

namespace game {

class HudTween;
class Localizer;

class MainMenu : public wp::Component {
    WP_COMPONENT(MainMenu)

public:
    static constexpr int kGameScene = 1, kMenuScene = 0;  // build indices

    static void Describe(wp::TypeBuilder<MainMenu>& t);

    Localizer* localizer = nullptr;
    int language = 0;  // language index 0-11
    std::array<wp::Asset<wp::Picture>, kLanguages> flags;  // by language index
    wp::Image* activeFlag = nullptr;
    wp::SceneObject* loadingPanel = nullptr;
    wp::Slider* loadingSlider = nullptr;
    HudTween* tween = nullptr;  // the menu's sliding panel
    std::array<std::string, kLanguages> playerNames;  // default companion name per language
    wp::Asset<wp::AudioClip> startSound;
    wp::SceneObject* apkbtns = nullptr;  // the buttons hidden while loading
    wp::Slider* volumeSlider = nullptr;  // the menu's volume control; shows the stored volume
    // The panel the sliding panel opens over (the settings): hidden while it is
    // open, so the two never show through each other.
    wp::SceneObject* coveredPanel = nullptr;

    void ChangeLanguage(int i);
    void StartGame();
    void OpenHudTween();
    void Exit();
    std::string NotificationText1() const;
    std::string NotificationText2() const;
    void SetNotification() {}
    // The volume control: the listener volume, stored under "Sound" at once.
    void SetSound(float f);
    // The gift button's placement, on the one kept ad component: a binding to
    // the menu's own "AD" object would reach a copy that removed itself when
    // the menu was loaded again.
    void SceneAD() { AD::ins().SceneAD(); }

    wp::Sequence LoadAsync();
    // The running load, or nullptr before StartGame (for tests and tools).
    const wp::AsyncLoad* Loading() const { return load_.get(); }

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void ShowFlag(int i);
    std::shared_ptr<wp::AsyncLoad> load_;
};

}  // namespace game
