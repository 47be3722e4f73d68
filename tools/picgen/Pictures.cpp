/*
 * Builds the catalogue of generated pictures and turns its recipes into PNG files. The icon
 * functions combine shapes into one outline for Icon, or hand coloured layers straight to Draw,
 * and both give a square of pixels. Catalogue holds only paths and function pointers, so nothing
 * is drawn until WriteAll calls a recipe, passes the pixels to EncodePng and writes the bytes.
 */
#include "tools/picgen/Pictures.h"
#include "tools/picgen/AppIcon.h"
#include "tools/picgen/InterfacePictures.h"
#include "tools/picgen/Shapes.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace wp::pics {

namespace {

// Offsets and radii are both multiplied by scale, so the paw keeps its proportions around c. At
// 1.35 the outer toes reach (23 + 8) * 1.35, about 42 pixels, to each side.
Shape Paw(P c, double scale) {
    auto at = [&](double dx, double dy) { return P{c.x + dx * scale, c.y + dy * scale}; };
    return Union({Ellipse(at(0, 12), 20 * scale, 16 * scale), Ellipse(at(-23, -8), 8 * scale, 10 * scale),
                  Ellipse(at(-8, -20), 8 * scale, 10.5 * scale), Ellipse(at(8, -20), 8 * scale, 10.5 * scale),
                  Ellipse(at(23, -8), 8 * scale, 10 * scale)});
}

std::vector<Rgba> WalkIcon() { return Icon(Paw({64, 66}, 1.35)); }

std::vector<Rgba> RunIcon() {
    // Joining the parts before Icon gives them one shared rim beneath the white, so no part's rim
    // cuts across another.
    return Icon(Union({Paw({78, 64}, 1.15), Segment({14, 44}, {40, 44}, 4), Segment({8, 64}, {38, 64}, 4),
                       Segment({14, 84}, {40, 84}, 4)}));
}

std::vector<Rgba> AttackIcon() {
    return Icon(Union({Curve({34, 20}, {56, 60}, {40, 108}, 7, 2), Curve({58, 14}, {80, 58}, {64, 110}, 8, 2),
                       Curve({82, 20}, {104, 60}, {88, 108}, 7, 2)}));
}

std::vector<Rgba> JumpIcon() {
    // Rows run from the top down, so the shared point at y = 26 is the arrow's tip.
    return Icon(Union({Segment({64, 26}, {30, 60}, 8), Segment({64, 26}, {98, 60}, 8), Segment({64, 30}, {64, 100}, 8)}));
}

std::vector<Rgba> StickRing() {
    // The ring covers radii 55.5 to 60.5, inside the 62-pixel disc, which leaves a thin dark edge
    // outside it.
    return Draw({{Circle({64, 64}, 62), 0.08, 0.08, 0.08, 0.35}, {Ring({64, 64}, 58, 5), 1, 1, 1, 0.7}});
}

std::vector<Rgba> StickKnob() {
    return Draw({{Circle({64, 64}, 60), 0.1, 0.1, 0.1, 0.5}, {Circle({64, 64}, 54), 0.92, 0.92, 0.9, 0.9},
                 {Circle({58, 56}, 30), 1, 1, 1, 0.35}});
}

std::vector<Rgba> ButtonDisc() {
    return Draw({{Circle({64, 64}, 62), 0.05, 0.05, 0.05, 0.45}, {Ring({64, 64}, 59, 3), 1, 1, 1, 0.55}});
}

// The settings' check mark.
std::vector<Rgba> TickIcon() { return Icon(Union({Segment({26, 66}, {52, 92}, 9), Segment({52, 92}, {104, 34}, 9)})); }

}  // namespace

const std::vector<PictureRecipe>& Catalogue() {
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const std::vector<PictureRecipe> all = [] {
        std::vector<PictureRecipe> list = {
        {"pictures/ui/walk.png", WalkIcon},        {"pictures/ui/run.png", RunIcon},
        {"pictures/ui/attack.png", AttackIcon},    {"pictures/ui/jump.png", JumpIcon},
        {"pictures/ui/stick_ring.png", StickRing}, {"pictures/ui/stick_knob.png", StickKnob},
        {"pictures/ui/button.png", ButtonDisc},    {"pictures/ui/tick.png", TickIcon},
        };
        for (const PictureRecipe& r : InterfacePictures()) list.push_back(r);
        for (const PictureRecipe& flag : FlagRecipes()) list.push_back(flag);
        list.push_back(AppIcon());
        return list;
    }();
    return all;
}

std::string EncodePng(const std::vector<Rgba>& pixels) {
    std::string bytes;
    // Captures nothing, so it converts to the plain function pointer stb takes; the string travels
    // through context.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    // The row stride is 128 * 4 = 512 bytes, and pixels must hold kSize * kSize entries.
    stbi_write_png_to_func(append, &bytes, kSize, kSize, 4, pixels.data(), kSize * 4);
    return bytes;
}

bool WriteAll(const std::string& contentDir, std::string& error) {
    namespace fs = std::filesystem;
    for (const PictureRecipe& r : Catalogue()) {
        fs::path file = fs::path(contentDir) / r.path;
        std::error_code ec;
        // A failure here is not reported by itself: the file then fails to open, and the stream
        // check below returns the error.
        fs::create_directories(file.parent_path(), ec);
        // Binary mode keeps newline bytes in the PNG from being translated on Windows.
        std::ofstream out(file, std::ios::binary);
        std::string bytes = EncodePng(r.draw());
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            error = file.string() + ": cannot write the file";
            return false;
        }
    }
    return true;
}

}  // namespace wp::pics
