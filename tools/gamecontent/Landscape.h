#pragma once
// The game world's land: its shape (hills, the lake's basin and the ring of
// mountains that closes it in), the invisible shore that keeps walkers out of
// deep water, and the props of its landmarks (the old forest, the stone
// hills, the open savanna and the meadow round the start).

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"

namespace wp {
class Random;
class Terrain;
class TerrainNoise;
}  // namespace wp

namespace gamecontent {

// Sets the land's numbers on `noise` (before it generates) and returns them as the scene's component.
nlohmann::ordered_json ShapeLand(wp::TerrainNoise& noise);

// Where the lake lies, in world coordinates.
wp::vec2 LakeCentre();

// Fence-layer pillars over every patch of deep water: the player wades in
// the shallows and stops where it deepens; the navigation mesh leaves it out.
nlohmann::ordered_json DeepWater(const wp::Terrain& terrain, float worldSize, float waterLevel);

struct PropGround {
    std::function<float(float, float)> height;
    std::function<bool(float, float)> good;  // dry, gentle and inside the land
    std::function<float(float, float)> upright;  // the ground's normal's y: 1 on the flat
};

// The calm loop under roaming and the menu, at the listener's volume like
// every sound; the fight music fades in over it.
nlohmann::ordered_json AmbientSound();

// The prop groups of the landmarks; `start` is kept clear for the player.
std::vector<nlohmann::ordered_json> LandmarkProps(const PropGround& ground, wp::vec2 start, wp::Random& rnd);

}  // namespace gamecontent
