#pragma once
// ResolutionSetter: the graphics settings. On its first frame it applies the
// stored resolution level and shadow choice; the settings controls change
// them (ChangeResolution 0-3, ChangeLight 1 on / other off), which stores and
// applies them at once.
//
// A resolution level scales the picture: on the desktop it is the render
// scale of the window (0.65, 0.75, 0.85 or 0.95 of its size), and with a
// `tickRes` the orbit camera's pinch range follows the scaled height of
// `size` (the screen's height when `size` is unset). Shadows switch the
// sun's ("Directional Light") soft shadows on and off. The tick marks move
// to the chosen button when the component has them; without them it only
// applies the settings.
//
// A stored level outside 0-3 (never written by the controls) falls back to
// level 2, the first-run value, rather than scaling by 0.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace wp {
class Light;
class UIRect;
}  // namespace wp

namespace game {

class RpgCamera;

// The render scale of a resolution level 0-3.
void SetRenderScaleFromLevel(wp::Scene& scene, int level);

class ResolutionSetter : public wp::Component {
    WP_COMPONENT(ResolutionSetter)

public:
    static constexpr int kLevels = 4, kFallbackLevel = 2;
    static constexpr std::array<float, kLevels> kFactors = {0.65f, 0.75f, 0.85f, 0.95f};

    // The level itself when 0-3, otherwise the first-run level 2.
    static int LevelOrDefault(int level) { return level >= 0 && level < kLevels ? level : kFallbackLevel; }
    static float Factor(int level) { return kFactors[size_t(LevelOrDefault(level))]; }

    static void Describe(wp::TypeBuilder<ResolutionSetter>& t);

    wp::vec2 size{0, 0};  // full-size screen in pixels; (0, 0): the screen's own
    int resulotion = 0;   // resolution level 0-3
    RpgCamera* cam = nullptr;
    wp::UIRect* tickRes = nullptr;
    std::array<wp::vec2, kLevels> poses = {wp::vec2(-35.71989f, 19.99998f), wp::vec2(195.7199f, 19.99998f),
                                           wp::vec2(-35.71989f, -69.99998f), wp::vec2(195.7196f, -69.99998f)};
    wp::Light* sun = nullptr;
    wp::UIRect* tickLight = nullptr;
    std::array<wp::vec2, 2> lightPoses = {wp::vec2(-35.71989f, -25), wp::vec2(195.7205f, -25)};
    int lightPref = 0;  // 1: shadows on

    void ChangeResolution(int i);
    void ChangeLight(int i);
    void SetResolution();
    void SetLightDetails();
    void SetResTick(int i);

protected:
    void OnFirstFrame() override;
};

}  // namespace game
