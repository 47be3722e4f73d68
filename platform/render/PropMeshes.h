#pragma once
// The shared prop meshes, built once on first use. Sizes are in world units
// for a scale of 1: a tree is about 7 tall, a rock about 1.5 across.

#include <span>
#include <string_view>

#include "platform/render/MeshData.h"

namespace wp {

std::span<const char* const> PropMeshNames();
// nullptr for an unknown name.
const MeshData* PropMesh(std::string_view name);

}  // namespace wp
