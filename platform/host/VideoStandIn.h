#pragma once
// The desktop's stand-in for a rewarded video: a panel over everything with a
// countdown of a few real seconds and a close button. When the countdown runs
// out the panel sends its reward message through the host bridge and goes;
// closed early it goes and sends nothing. The panel survives scene loads, as
// a video shown by the host would, so its answer may reach a newer scene.
// It counts real time: the game's time scale does not stretch it.

#include <memory>

#include "platform/core/Component.h"
#include "platform/host/HostActivity.h"

namespace wp {

class Text;

class VideoStandIn : public Component {
    WP_COMPONENT(VideoStandIn)

    float seconds = 5;   // real seconds to watch
    float remaining = 5;
    HostMessage reward;  // sent when the countdown ran to the end; not a scene field

    static void Describe(TypeBuilder<VideoStandIn>& t);

    // Builds the panel as a root object of its own and starts the countdown.
    static VideoStandIn* Show(Scene& scene, float seconds, HostMessage reward);

    // The close button: ends it without the reward.
    void Close();
    bool Finished() const { return done_; }

protected:
    void OnFrame() override;

private:
    void Refresh();
    void End(bool watched);

    Text* countdown_ = nullptr;
    bool done_ = false;
};

}  // namespace wp
