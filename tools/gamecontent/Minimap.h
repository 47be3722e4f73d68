#pragma once
// The game scene's minimap and floating-number pieces, for the interface
// layout to place:
// - MinimapCamera(): a root object, off until its display is shown: an
//   orthographic camera looking straight down from height 100 above the
//   player into the texture "Minimap", drawing the ground and the flat map
//   icons (the Minimap layer: quest markers, creatures' icons).
// - MinimapDisplay(rect): the image showing that texture, to put on page 1
//   of the tabbed panel; it switches the camera with its own visibility.
// - DamageNumber(): the floating number object for "World Canvas", hidden,
//   hiding itself 1.5 s after each time it is shown.

#include <nlohmann/json.hpp>

namespace gamecontent {

inline constexpr const char* kMinimapCameraPath = "/Minimap Camera";
inline constexpr const char* kDamageNumberPath = "/World Canvas/Damage Number";

nlohmann::ordered_json MinimapCamera();
// `rect` is the display's UIRect component.
nlohmann::ordered_json MinimapDisplay(nlohmann::ordered_json rect);
nlohmann::ordered_json DamageNumber();

}  // namespace gamecontent
