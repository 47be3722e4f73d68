#pragma once
// Registers the view components (Camera, Light, PropRenderer, WaterPlane,
// AnimalRenderer, FaceCamera, FaceUp) so scene files can create them by name,
// and animal models (content/models/*.json) as a kind of content file.

namespace wp {
void RegisterViewComponents();
}
