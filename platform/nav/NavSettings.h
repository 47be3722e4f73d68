#pragma once
// How the navigation mesh is built: the walking agent it is made for and the
// voxel grid Recast samples the world with. Part of the scene's data; every
// value is part of the cache key.

#include "platform/core/Fields.h"

namespace wp {

struct NavSettings {
    float agentRadius = 0.5f;     // metres obstacles are grown by
    float agentHeight = 2.0f;     // metres of clearance needed under overhangs
    float agentClimb = 0.9f;      // metres of the highest step walked up
    float agentMaxSlope = 45.0f;  // degrees of the steepest walkable ground
    float cellSize = 0.5f;        // metres, horizontal voxel size
    float cellHeight = 0.2f;      // metres, vertical voxel size
    int tileCells = 64;           // tile side in cells (tile side in metres = tileCells * cellSize)
    float detailSampleDistance = 3.0f;  // metres between height samples; under 0.9 cells: none, else at least 1.5 cells
    float detailSampleMaxError = 0.2f;  // metres the mesh may stray from the ground's height

    // The ranges keep every count Recast makes in cells within what it can
    // hold: the agent's radius at most 100 cells (its erosion counts in a
    // byte), its height and climb at most 250 (a span's height is a byte),
    // whatever the cell sizes.
    static void Describe(FieldBuilder<NavSettings>& b) {
        b.Field("agentRadius", &NavSettings::agentRadius, Between(0, 5, "metres"));
        b.Field("agentHeight", &NavSettings::agentHeight, Above(0, 5, "metres"));
        b.Field("agentClimb", &NavSettings::agentClimb, Between(0, 5, "metres"));
        b.Field("agentMaxSlope", &NavSettings::agentMaxSlope, Between(0, 90, "degrees"));
        b.Field("cellSize", &NavSettings::cellSize, Between(0.05, 10, "metres"));
        b.Field("cellHeight", &NavSettings::cellHeight, Between(0.02, 10, "metres"));
        b.Field("tileCells", &NavSettings::tileCells, Between(8, 1024, "cells"));
        b.Field("detailSampleDistance", &NavSettings::detailSampleDistance, Between(0, 100, "metres"));
        b.Field("detailSampleMaxError", &NavSettings::detailSampleMaxError, Between(0, 100, "metres"));
    }
};

}  // namespace wp
