#pragma once
// EnergyBarFollowObject: one world-space health bar under "World Canvas":
// after each frame's updates it stands over the creature it follows, turns
// its face to the camera and slides its fill towards the health fraction; it
// writes the creature's name, level and "current / maximum" health. The
// creature's health drives it (through the HealthBar calls); the death
// manager's pool hands it out and takes it back by its being switched off.
//
// It reads the name from the followed object when set up, so creatures show
// their localized names; companions' name and level come from the progression.

#include "game/hud/CameraFinder.h"
#include "game/shared/HealthBar.h"
#include "platform/core/Math.h"

namespace wp {
class Camera;
class Image;
class Text;
}  // namespace wp

namespace game {

class EnergyBarFollowObject : public HealthBar {
    WP_COMPONENT(EnergyBarFollowObject)

public:
    static void Describe(wp::TypeBuilder<EnergyBarFollowObject>& t);

    wp::SceneObject* followObject = nullptr;
    wp::vec3 offset{0};  // above the creature; y is set to its height + 0.5 by the set-up calls
    CameraFinder worldCamera;
    wp::Camera* cameraReference = nullptr;
    wp::Image* slider = nullptr;  // the filled health image, 0-1
    wp::Text* nameText = nullptr;
    wp::Text* levelText = nullptr;
    wp::Text* healthText = nullptr;
    float value = 0;          // maximum health last given
    float currentValue = 0;   // current health last given
    float targetValue = 0;    // the fill it slides to
    float burnSpeed = 3000;   // fill change per second
    // The bar's height on screen, as a share of the view's, is held within these by
    // scaling it: near the camera it no longer covers the controls, far off it stays
    // readable. A maximum of 0 keeps the bar at its own size.
    float minScreenHeight = 0;
    float maxScreenHeight = 0;
    // A bar that would cover a nearer one on screen, labels included, climbs above it.
    bool keepApart = false;
    wp::vec3 _baseScale{0};   // its scale as made, taken when created

    void SetFirstValue(float c, float t, float o, int lvl, wp::SceneObject* fllw) override;
    void CompanionFirstValue(float c, float t, float o, wp::SceneObject* fllw) override;
    void ChangeValue(float c, float t) override;
    void CompanionName(const std::string& s) override;
    void CompanionLevel(const std::string& lvl) override;
    void SetHealthText();

protected:
    void OnCreate() override;
    void OnLateFrame() override;

private:
    void SetUp(float c, float t, wp::SceneObject* fllw);
    // The factor on `_baseScale` that keeps the bar at `p` within its screen heights.
    float ScreenScale(wp::vec3 p) const;
    // The height of the camera's view at the depth of `p`, world units.
    float ViewHeight(wp::vec3 p) const;
    // Where the bar stands before it makes room: over the creature.
    wp::vec3 Anchor() const;
    // How far up it moves to stay clear of the bars nearer the camera.
    wp::vec3 Lift() const;
};

}  // namespace game
