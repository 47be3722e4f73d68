#pragma once
// The game's own icon, shown by the desktop's menu and task bar: a dark paw
// on a sunset disc, readable down to 16 pixels. Installed as the hicolor
// 128 x 128 application icon "wildpaw".

#include "tools/picgen/Pictures.h"

namespace wp::pics {

PictureRecipe AppIcon();

}  // namespace wp::pics
