#pragma once
// The game scene's interface pictures (quest icons of the animals and items,
// panel frames, buttons, tabs, locks and small icons), part of the catalogue.

#include <vector>

#include "tools/picgen/Pictures.h"

namespace wp::pics {

const std::vector<PictureRecipe>& InterfacePictures();

}  // namespace wp::pics
