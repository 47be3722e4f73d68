/*
 * Publishes a light's settings with their accepted ranges and keeps the light in its scene's
 * RenderWorld list between OnEnable and OnDisable.
 */
#include "platform/view/Light.h"

#include "platform/core/Scene.h"
#include "platform/view/RenderWorld.h"

namespace wp {

// The names follow the order of LightShadows' values (None 0, Hard 1, Soft 2); a value added there
// needs its name at the same position here.
std::span<const char* const> EnumNames(LightShadows) {
    static const char* const names[] = {"None", "Hard", "Soft"};
    return names;
}

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color);
    t.Field("intensity", &Light::intensity, Between(0, 100, "times the colour"));
    t.Field("ambient", &Light::ambient).Field("shadows", &Light::shadows);
    t.Field("shadowStrength", &Light::shadowStrength, Between(0, 1, "share of the light held back"));
    t.Field("shadowDistance", &Light::shadowDistance, Between(0.01, 1e5, "metres"));
    t.Field("shadowResolution", &Light::shadowResolution, Between(256, 4096, "texels a side"));
    t.NoState();
}

vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

void Light::OnEnable() { GetScene().GetSystem<RenderWorld>().Add(this); }
// RenderWorld holds a plain pointer, so the light must leave the list here.
void Light::OnDisable() { GetScene().GetSystem<RenderWorld>().Remove(this); }

}  // namespace wp
