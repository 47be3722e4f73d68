#pragma once
// DamageManager: the floating texts of the game scene ("+120经验" over a
// body). It keeps a pool of number objects under "World Canvas", hands one
// out per SendNumber and lets its DamageFollow pin it over the transform.
// The progression calls it 2.5 s and 3 s after a credited kill; it shows
// any text in any colour at any height.
//
// A number object hides itself (a DisableTimer on it in the scene) a set
// time after it is shown, which is what frees it: without that every text
// would make a new copy and the pool would grow with every kill.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace game {

class DamageManager : public wp::Component {
    WP_COMPONENT(DamageManager)

public:
    static void Describe(wp::TypeBuilder<DamageManager>& t);

    std::vector<wp::SceneObject*> numberPool;  // every number object handed out, in creation order
    wp::SceneObject* number = nullptr;         // the scene's number object: first entry and model of more
    wp::SceneObject* canvas = nullptr;         // "World Canvas", where copies hang

    // Shows `txt` in `color`, `offset` units above `t` (a line higher for each
    // text still shown there or over a body beside it, so two never cover
    // each other). Fire and forget.
    void SendNumber(wp::SceneObject* t, const std::string& txt, float offset, wp::Color color);
    // A hidden number object, or a new copy when every one is shown.
    wp::SceneObject* GetPooledNumber();

protected:
    void OnFirstFrame() override;

private:
    // The scene's number object joins the pool first even when a text is
    // sent before this component's first frame.
    void PreparePool();
    // `offset`, or above the texts still shown at that height over `t` or
    // over a body nearer to it on the ground than a text is wide.
    float FreeHeight(const wp::SceneObject* t, float offset, const wp::SceneObject* skip) const;
};

}  // namespace game
