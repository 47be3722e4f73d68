// The generated pictures: the committed files are exactly what the generator
// writes, and each loads in the engine with something drawn on a clear ground.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/ui/Picture.h"
#include "tools/picgen/Pictures.h"

namespace {

// A file that can't be opened gives an empty string, so a missing picture shows up as a mismatch
// in the comparison. Binary mode keeps the bytes as they are on disk.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Draws and encodes each recipe again in memory and compares whole files byte for byte, so a
// change in the encoder fails here as well as a change in a drawing.
TEST(GeneratedPictures, CommittedFilesAreTheGeneratorsOutput) {
    for (const wp::pics::PictureRecipe& r : wp::pics::Catalogue())
        EXPECT_TRUE(ReadFile("content/" + r.path) == wp::pics::EncodePng(r.draw()))
            << r.path << " differs from its recipe: run `make pictures` and commit both";
}

TEST(GeneratedPictures, EachLoadsWithAShapeOnAClearGround) {
    // Keyed by the whole pixel buffer: two identical pictures collapse into one entry, which
    // leaves the set smaller than the catalogue at the end.
    std::set<std::vector<uint8_t>> distinct;
    for (const wp::pics::PictureRecipe& r : wp::pics::Catalogue()) {
        SCOPED_TRACE(r.path);
        std::string error;
        auto pic = wp::Picture::LoadFile("content/" + r.path, error);
        ASSERT_TRUE(pic) << error;
        EXPECT_EQ(pic->width, wp::pics::kSize);
        EXPECT_EQ(pic->height, wp::pics::kSize);
        // Icons lie on a clear ground; flags fill their frame.
        const bool flag = r.path.starts_with("pictures/flags/");
        // Byte 3 is the alpha of the first pixel.
        EXPECT_EQ(pic->rgba[3], flag ? 255 : 0) << "the corner";
        int opaque = 0;
        // Steps through the alpha bytes alone (3, 7, 11, ...); each comparison adds 0 or 1, so
        // faint edge pixels of 60 or less are not counted.
        for (size_t i = 3; i < pic->rgba.size(); i += 4) opaque += pic->rgba[i] > 60;
        EXPECT_GT(opaque, 300) << "something is drawn";
        distinct.insert(pic->rgba);
    }
    EXPECT_EQ(distinct.size(), wp::pics::Catalogue().size()) << "no two pictures alike (walk and run above all)";
}

// A point of each flag in flag units (150 x 100 over the square) and the colour it has there.
TEST(GeneratedPictures, FlagsShowTheirColoursWhereTheyBelong) {
    struct Case {
        const char* code;
        float x, y;
        uint32_t rgb;
    } cases[] = {{"en", 75, 50, 0xc8102e}, {"en", 10, 20, 0x012169}, {"es", 20, 50, 0xf1bf00}, {"es", 20, 10, 0xaa151b},
                 {"ru", 20, 20, 0xffffff}, {"ru", 20, 50, 0x0039a6}, {"ru", 20, 85, 0xd52b1e}, {"pt", 20, 80, 0x006600},
                 {"pt", 120, 80, 0xff0000}, {"ja", 75, 50, 0xbc002d}, {"ja", 10, 10, 0xffffff}, {"zh", 25, 25, 0xffff00},
                 {"zh", 120, 80, 0xee1c25}, {"hi", 20, 15, 0xff9933}, {"hi", 20, 85, 0x138808}, {"hi", 75, 50, 0x000080},
                 {"de", 20, 15, 0x000000}, {"de", 20, 50, 0xdd0000}, {"de", 20, 85, 0xffce00}, {"ko", 10, 50, 0xffffff},
                 {"tr", 120, 20, 0xe30a17}, {"tr", 31, 50, 0xffffff}, {"fr", 20, 50, 0x0055a4}, {"fr", 130, 50, 0xef4135},
                 {"it", 20, 50, 0x009246}, {"it", 75, 50, 0xffffff}, {"it", 130, 50, 0xce2b37}};
    for (const Case& c : cases) {
        std::string error;
        auto pic = wp::Picture::LoadFile(std::string("content/pictures/flags/") + c.code + ".png", error);
        ASSERT_TRUE(pic) << error;
        // Scales both axes separately, as the 150 x 100 flag is squeezed into a square: (120, 80)
        // lands at 0.8 of the width and 0.8 of the height. Keep x below 150 and y below 100, or
        // the index leaves the row or the buffer.
        int px = int(c.x / 150 * float(pic->width)), py = int(c.y / 100 * float(pic->height));
        const uint8_t* p = &pic->rgba[(size_t(py) * size_t(pic->width) + size_t(px)) * 4];
        // Packs red, green and blue as 0xRRGGBB and ignores alpha. The match is exact, so a point
        // must lie inside a flat colour, away from smoothed edges.
        EXPECT_EQ((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2], c.rgb) << c.code << " at " << c.x << ", " << c.y;
    }
    EXPECT_EQ(wp::pics::FlagRecipes().size(), 12u) << "one flag per language";
}

}  // namespace
