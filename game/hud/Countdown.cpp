/*
 * Shows a number, waits a second and repeats, inside a sequence that OnEnable restarts from
 * `start`.
 */
#include "game/hud/Countdown.h"

#include "game/shared/NumberText.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

void Countdown::Describe(wp::TypeBuilder<Countdown>& t) {
    t.Field("txt", &Countdown::txt).Field("start", &Countdown::start, wp::Between(-1e6, 1e6, "seconds"));
    t.Field("plus", &Countdown::plus);
    t.Sequence("Count", &Countdown::Count);
    t.NoState();  // the count in progress lives in its sequence
}

void Countdown::OnCreate() { txt = GetComponent<wp::Text>(); }

void Countdown::OnEnable() {
    // Stopped first, so a count still in progress cannot run beside the new one.
    StopSequence("Count");
    StartSequence("Count");
}

wp::Sequence Countdown::Count() {
    int i = start;
    // A start of 3 shows 3, 2 and 1, then hides the parent after 3 s without showing 0.
    do {
        if (txt) txt->SetText(FormatNumber(i) + plus);
        --i;
        co_await wp::Wait(1);
    } while (i > 0);
    if (wp::SceneObject* parent = Object()->Parent()) parent->SetActive(false);
}

}  // namespace game
