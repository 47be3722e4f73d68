#pragma once
// Registers the render components (Camera, Light, PropRenderer, WaterPlane,
// AnimalRenderer) so scene files can create them by name.

namespace wp {
void RegisterRenderComponents();
}
