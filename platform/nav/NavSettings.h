#pragma once
// How the navigation mesh is built: the walking agent it is made for and the
// voxel grid Recast samples the world with. All lengths in world units, angles
// in degrees. Part of the scene's data; every value is part of the cache key.

#include "platform/core/Fields.h"

namespace wp {

struct NavSettings {
    float agentRadius = 0.5f;     // obstacles are grown by this much
    float agentHeight = 2.0f;     // clearance needed under overhangs
    float agentClimb = 0.9f;      // highest step walked up
    float agentMaxSlope = 45.0f;  // steepest walkable ground
    float cellSize = 0.5f;        // horizontal voxel size
    float cellHeight = 0.2f;      // vertical voxel size
    int tileCells = 64;           // tile side in cells (tile side in units = tileCells * cellSize)
    float detailSampleDistance = 3.0f;  // spacing of height samples along the surface
    float detailSampleMaxError = 0.2f;  // how far the mesh may stray from the ground's height

    static void Describe(FieldBuilder<NavSettings>& b) {
        b.Field("agentRadius", &NavSettings::agentRadius).Field("agentHeight", &NavSettings::agentHeight);
        b.Field("agentClimb", &NavSettings::agentClimb).Field("agentMaxSlope", &NavSettings::agentMaxSlope);
        b.Field("cellSize", &NavSettings::cellSize).Field("cellHeight", &NavSettings::cellHeight);
        b.Field("tileCells", &NavSettings::tileCells);
        b.Field("detailSampleDistance", &NavSettings::detailSampleDistance);
        b.Field("detailSampleMaxError", &NavSettings::detailSampleMaxError);
    }
};

}  // namespace wp
