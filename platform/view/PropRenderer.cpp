/*
 * Lists the editable fields of props and water surfaces, and enters each in its scene's
 * RenderWorld while enabled.
 */
#include "platform/view/PropRenderer.h"

#include "platform/core/Scene.h"
#include "platform/view/RenderWorld.h"

namespace wp {

void PropRenderer::Describe(TypeBuilder<PropRenderer>& t) {
    t.Field("mesh", &PropRenderer::mesh).Field("color", &PropRenderer::color);
    t.Field("castShadows", &PropRenderer::castShadows);
    t.NoState();
}

// Add and Remove also raise the world's PropVersion, which tells cached prop batches to rebuild.
void PropRenderer::OnEnable() { GetScene().GetSystem<RenderWorld>().Add(this); }
void PropRenderer::OnDisable() { GetScene().GetSystem<RenderWorld>().Remove(this); }

void WaterPlane::Describe(TypeBuilder<WaterPlane>& t) {
    t.Field("sizeX", &WaterPlane::sizeX, Between(0, 1e6, "metres"));
    t.Field("sizeZ", &WaterPlane::sizeZ, Between(0, 1e6, "metres")).Field("color", &WaterPlane::color);
    t.NoState();
}

void WaterPlane::OnEnable() { GetScene().GetSystem<RenderWorld>().Add(this); }
// Water has no such counter: its list simply loses the pointer.
void WaterPlane::OnDisable() { GetScene().GetSystem<RenderWorld>().Remove(this); }

}  // namespace wp
