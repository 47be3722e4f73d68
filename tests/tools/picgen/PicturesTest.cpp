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

// Redraws every picture in the catalogue and compares its encoded bytes with the committed file,
// then loads each file through the engine and inspects its pixels. Paths are relative to the
// working directory, and a file that can't be read gives an empty string, which shows up as a
// difference.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GeneratedPictures, CommittedFilesAreTheGeneratorsOutput) {
    for (const wp::pics::PictureRecipe& r : wp::pics::Catalogue())
        EXPECT_TRUE(ReadFile("content/" + r.path) == wp::pics::EncodePng(r.draw()))
            << r.path << " differs from its recipe: run `make pictures` and commit both";
}

TEST(GeneratedPictures, EachLoadsWithAShapeOnAClearGround) {
    std::set<std::vector<uint8_t>> distinct;
    for (const wp::pics::PictureRecipe& r : wp::pics::Catalogue()) {
        SCOPED_TRACE(r.path);
        std::string error;
        auto pic = wp::Picture::LoadFile("content/" + r.path, error);
        ASSERT_TRUE(pic) << error;
        EXPECT_EQ(pic->width, wp::pics::kSize);
        EXPECT_EQ(pic->height, wp::pics::kSize);
        EXPECT_EQ(pic->rgba[3], 0) << "the corner is clear";
        int opaque = 0;
        // Alpha is every fourth byte from index 3; pixels above 60 of 255 count as drawn.
        for (size_t i = 3; i < pic->rgba.size(); i += 4) opaque += pic->rgba[i] > 60;
        EXPECT_GT(opaque, 300) << "something is drawn";
        distinct.insert(pic->rgba);
    }
    // The set drops identical pixel data, so one duplicate makes it smaller than the catalogue.
    EXPECT_EQ(distinct.size(), wp::pics::Catalogue().size()) << "no two pictures alike (walk and run above all)";
}

}  // namespace
