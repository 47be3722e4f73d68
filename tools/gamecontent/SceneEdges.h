#pragma once
// Two pieces of the game scene kept apart from the herds and the props: the
// wall round the land's border and the scene's advertisement object.

#include <nlohmann/json.hpp>

namespace wp {
class Terrain;
}

namespace gamecontent {

// Four invisible box walls just round the square land of `size` units
// centred on the origin, standing from below its lowest ground to well above
// its highest edge. They sit on the "Obstacle" layer, which the orbit camera
// keeps out of, and they are navigation obstacles, so the mesh ends before
// them and no creature walks into them. A fence along their inner face, on the
// "Fence" layer that touches only the player, stops its body a little before them.
nlohmann::ordered_json BorderWalls(const wp::Terrain& terrain, float size);

// The scene's "AD" object, playing from the start until the menu sets the
// flag: its periodic advertisement runs, and the death panel finds the one
// instance without the accessor's error line. When the scene is loaded again
// the kept instance stays and this copy removes itself.
nlohmann::ordered_json AdObject();

}  // namespace gamecontent
