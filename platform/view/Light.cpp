#include "platform/view/Light.h"

#include "platform/core/Scene.h"
#include "platform/view/RenderWorld.h"

namespace wp {

std::span<const char* const> EnumNames(LightShadows) {
    static const char* const names[] = {"None", "Hard", "Soft"};
    return names;
}

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity).Field("ambient", &Light::ambient);
    t.Field("shadows", &Light::shadows).Field("shadowStrength", &Light::shadowStrength);
    t.Field("shadowDistance", &Light::shadowDistance).Field("shadowResolution", &Light::shadowResolution);
}

vec3 Light::Direction() const { return glm::normalize(GetTransform().Forward()); }

void Light::OnEnable() { GetScene().GetSystem<RenderWorld>().Add(this); }
void Light::OnDisable() { GetScene().GetSystem<RenderWorld>().Remove(this); }

}  // namespace wp
