#pragma once
// A directional light (the sun): it shines along its object's forward (+z).
// `shadows` switches its shadow map on and off; soft shadows filter the map
// with several taps (PCF), hard ones with one.

#include <span>

#include "platform/core/Component.h"

namespace wp {

enum class LightShadows { None, Hard, Soft };
std::span<const char* const> EnumNames(LightShadows);

class Light : public Component {
    WP_COMPONENT(Light)

    static void Describe(TypeBuilder<Light>& t);

    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f;
    Color ambient{0.42f, 0.46f, 0.55f, 1};  // sky light on every surface
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.75f;   // 0: shadows invisible, 1: only ambient light in shadow
    float shadowDistance = 90;      // metres from the camera covered by the shadow map
    int shadowResolution = 2048;    // texels per side

    vec3 Direction() const;  // unit vector the light travels along
    bool CastsShadows() const { return shadows != LightShadows::None; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace wp
