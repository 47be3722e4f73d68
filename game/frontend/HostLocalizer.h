#pragma once
// HostLocalizer: the words of the host's own panels (the desktop's video
// stand-in and its answer to an advert it has none for) in the player's
// language. It hands the bridge the texts of the stored language on its first
// frame, and the menu calls Apply at each change of language, so a panel the
// host puts up speaks the language the rest of the screen does. The texts
// come with the scene (content/texts/host.json), English first; an index
// outside the tables reads English.

#include <array>
#include <string>

#include "game/frontend/Loc.h"
#include "platform/core/Component.h"

namespace game {

class HostLocalizer : public wp::Component {
    WP_COMPONENT(HostLocalizer)

public:
    using Strings = std::array<std::string, kLanguages>;

    static void Describe(wp::TypeBuilder<HostLocalizer>& t);

    Strings videoTitle;
    Strings videoCountdown;  // "{0}" stands for the seconds left
    Strings close;
    Strings sceneAdTitle;
    Strings sceneAdMessage;

    // Hands the bridge the texts of `language`.
    void Apply(int language);
    int Applied() const { return applied_; }

protected:
    void OnFirstFrame() override;

private:
    int applied_ = -1;  // the language last handed over; -1 before the first
};

}  // namespace game
