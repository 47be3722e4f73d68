#pragma once
// Registers the view components (Camera, Light, PropRenderer, WaterPlane,
// AnimalRenderer, FaceCamera, FaceUp, WorldSprite) so scene files can create
// them by name, and the loader of animal models (asset kind "model").

namespace wp {
void RegisterViewComponents();
}
