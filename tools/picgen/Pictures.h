#pragma once
// The catalogue of generated interface pictures: the on-screen controls'
// icons by their path under content/ ("pictures/ui/walk.png"), each drawn
// from a few shapes. `picgen DIR` (and `make pictures`) writes them all as
// 128 x 128 RGBA PNG files; the committed files are exactly that output, and
// a test regenerates them to keep it so. Change a recipe, run `make
// pictures`, commit the recipe and the pictures together.
//
// A shape is a signed distance (pixels, negative inside) drawn with a
// one-pixel soft edge; a picture is shapes laid over each other in order.
// Icons are white with a dark rim, so they read over any background.

#include <cstdint>
#include <string>
#include <vector>

namespace wp::pics {

constexpr int kSize = 128;

struct Rgba {
    uint8_t r, g, b, a;
};

struct PictureRecipe {
    std::string path;  // under the content folder
    std::vector<Rgba> (*draw)();  // kSize x kSize pixels, top row first
};

// Every picture: the icons, the flags and the game's own icon.
const std::vector<PictureRecipe>& Catalogue();
// The twelve language flags in language-index order ("pictures/flags/en.png"
// ... "pictures/flags/it.png"), drawn 3:2 over the square for a 3:2 frame.
const std::vector<PictureRecipe>& FlagRecipes();

// The PNG file's bytes for a drawn picture.
std::string EncodePng(const std::vector<Rgba>& pixels);

// Writes every picture under `contentDir`, creating folders; false with
// `error` naming the file on failure.
bool WriteAll(const std::string& contentDir, std::string& error);

}  // namespace wp::pics
