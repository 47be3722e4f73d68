#pragma once
// The desktop's stand-in for a rewarded video: a panel over everything with a
// countdown of a few real seconds and a close button. When the countdown runs
// out the panel sends its reward message through the host bridge and goes;
// closed early it goes and sends nothing. The panel survives scene loads, as
// a video shown by the host would, so its answer may reach a newer scene.
// It counts real time: the game's time scale does not stretch it.
//
// The same panel without a countdown is the desktop's answer to an advert
// it has nothing for: a title, a line and the close button, no reward. It
// goes by itself after its seconds too, so a player without a mouse is
// never left in front of it.
// Its words come from the bridge (HostBridge::Texts), in the player's language.

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/host/HostActivity.h"

namespace wp {

class Text;

class VideoStandIn : public Component {
    WP_COMPONENT(VideoStandIn)

    float seconds = 5;   // real seconds to watch
    float remaining = 5;
    bool message = false;  // a message: its line instead of the countdown, and no reward
    HostMessage reward;  // sent when the countdown ran to the end; not a scene field

    static void Describe(TypeBuilder<VideoStandIn>& t);

    // Builds the panel as a root object of its own and starts the countdown.
    static VideoStandIn* Show(Scene& scene, float seconds, HostMessage reward, const HostTexts& texts = {});
    // Builds the message panel: `title` over `line`, for `seconds` or until closed.
    static VideoStandIn* ShowMessage(Scene& scene, float seconds, const std::string& title, const std::string& line,
                                     const HostTexts& texts = {});

    // The close button: ends it without the reward.
    void Close();
    bool Finished() const { return done_; }

protected:
    void OnFrame() override;

private:
    // The panel with `title` over the text object `middleName` showing `middle`.
    static VideoStandIn* Build(Scene& scene, const std::string& title, const char* middleName, const std::string& middle,
                               int middleSize, const HostTexts& texts);
    void Refresh();
    void End(bool watched);

    Text* countdown_ = nullptr;
    std::string countdownFormat_ = "{0} s";
    bool done_ = false;
};

}  // namespace wp
