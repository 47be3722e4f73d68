#include "tools/picgen/AppIcon.h"

#include "tools/picgen/Shapes.h"

namespace wp::pics {

namespace {

std::vector<Rgba> DrawAppIcon() {
    const P c{64, 64};
    // Pads large and few, so the print still reads when the menu shrinks it.
    Shape paw = Union({Ellipse({64, 80}, 25, 20), Ellipse({33, 56}, 10, 13), Ellipse({52, 38}, 10, 13.5),
                       Ellipse({76, 38}, 10, 13.5), Ellipse({95, 56}, 10, 13)});
    return Draw({{Circle(c, 62), 0.16, 0.09, 0.04, 1},       // dark rim against light panels
                 {Circle(c, 58), 0.96, 0.62, 0.18, 1},       // the savanna's evening
                 {Circle({64, 56}, 44), 1.0, 0.78, 0.36, 0.6},  // the low sun behind the print
                 {Grow(paw, 3), 1.0, 0.93, 0.8, 0.9},        // a pale edge lifts the print off the disc
                 {paw, 0.22, 0.12, 0.06, 1}});
}

}  // namespace

PictureRecipe AppIcon() { return {"pictures/icon/wildpaw.png", DrawAppIcon}; }

}  // namespace wp::pics
