#pragma once
// Registers the render components (Camera, Light, PropRenderer, WaterPlane,
// AnimalRenderer, and the demo world's DemoWanderer, DemoPlayer, FollowCamera) so scene files can create them by name.

namespace wp {
void RegisterRenderComponents();
}
