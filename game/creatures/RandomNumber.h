#pragma once
// RandomNumber: an animator state hook on the state where an idle variant is
// chosen. Each entry sets the animator's integer "RandomIdle" to 0 or 1 with
// equal chance; the controller's transitions pick the variant from it.

#include "platform/anim/StateHook.h"

namespace game {

class RandomNumber : public wp::StateHook {
public:
    static constexpr const char* kName = "RandomNumber";
    void OnStateEnter(wp::Animator& animator) override;
};

}  // namespace game
