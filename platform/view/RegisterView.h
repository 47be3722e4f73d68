#pragma once
// Registers the view components (Camera, Light, PropRenderer, WaterPlane,
// AnimalRenderer, FaceCamera, FaceUp, WorldSprite) so scene files can create
// them by name, the loader of animal models (asset kind "model"), and animal
// models (content/models/*.json) as a kind of content file.

namespace wp {
void RegisterViewComponents();
}
