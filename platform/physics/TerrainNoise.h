#pragma once
// Fills the Terrain on its object with rolling hills when created: two
// layers of Perlin noise (broad hills and small detail) over a base height,
// with a round basin sunk into it and, if asked, a ring of mountains
// rising towards the edges, clamped at 0. The ring climbs in foothills to a
// cliff far steeper than a walker's limit, then to uneven peaks at the edge;
// its corners are rounded, so no valley between two sides leads up. A scene file carries these
// few numbers instead of every height. With the defaults it makes the demo
// world's 1280 x 1280 landscape (a lake basin a little off the middle).
//
// The heights are made once, before physics or navigation read the terrain;
// changing the fields later changes nothing until Generate is called.

#include "platform/core/Component.h"

namespace wp {

class TerrainNoise : public Component {
    WP_COMPONENT(TerrainNoise)

    static void Describe(TypeBuilder<TerrainNoise>& t);

    int seed = 20240611;       // shifts the noise; the same seed makes the same land
    int resolution = 257;      // vertices per side of the terrain (2-2049)
    float baseHeight = 12;     // metres under the hills
    float hillHeight = 55;     // metres from the lowest to the highest hill
    float hillScale = 340;     // metres across one hill
    float detailHeight = 6;    // metres of the small bumps
    float detailScale = 60;    // metres across one bump
    float basinDepth = 22;     // metres the basin sinks the land
    float basinRadius = 90;    // metres, the basin's spread
    vec2 basinCenter{0.45f, 0.55f};  // fractions of the terrain's size from its corner
    float rimHeight = 0;       // metres the land rises towards its edges (0: no rim)
    float rimWidth = 100;      // metres in from the edge where the rise begins

    // The ring's profile, as shares of rimWidth (across) and rimHeight (up):
    // the foothills rise to kRimFoot by kRimCliffFrom, the cliff to
    // kRimCliffTop by kRimCliffTo, the peaks to at most 1 at the edge.
    static constexpr float kRimFoot = 0.2f, kRimCliffFrom = 0.5f, kRimCliffTo = 0.72f, kRimCliffTop = 0.78f;
    static constexpr float kRimWander = 0.1f;  // the cliff's line wanders in and out this share of the width
    static constexpr float kRimCorner = 2;     // the corners' radius, in widths
    static constexpr float kRimBeyondRise = 1.0f;  // beyond the edge: rise per width out, in heights

    // The height at (x, z) measured from the terrain's corner, before clamping at 0.
    float HeightAt(float x, float z, float sizeX, float sizeZ) const;
    // The ring's share of that height; it goes on rising beyond the edge,
    // where only the drawn mountains round the land use it.
    float RimRise(float x, float z, float sizeX, float sizeZ) const;
    // Fills the Terrain on this object now (nothing without one).
    void Generate();

protected:
    void OnCreate() override;
};

}  // namespace wp
