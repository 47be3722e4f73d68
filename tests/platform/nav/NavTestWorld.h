#pragma once
// A small test world: 128 x 128 units of gentle hills with a long wall, a
// tree and a closed pen of four walls nobody can walk into.

#include "platform/nav/NavBuildInput.h"

namespace wp::test {

constexpr float kWallX = 42;         // the wall runs along z from 20 to 100 at this x
constexpr float kPenCenter = 100;    // the pen's centre (x and z); its inside is cut off
vec3 TreePosition();                  // a cylinder of radius 2
NavBuildInput MakeTestWorld();
float GroundHeight(float x, float z);

}  // namespace wp::test
