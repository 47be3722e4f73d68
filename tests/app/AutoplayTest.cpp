#include <gtest/gtest.h>

#include <vector>

#include "app/Autoplay.h"
#include "platform/core/Scene.h"

namespace app {
namespace {

// The soak holds a pool's size against the most entries in use in one frame;
// a splat taken early in a frame while another goes out later in it made the
// pool grow with the same number shown before and after the frame.
TEST(Autoplay, APoolEntryLetGoInAFrameStillCountsAsInUseInIt) {
    wp::Scene scene;
    std::vector<wp::SceneObject*> pool = {scene.CreateObject("A"), scene.CreateObject("B"), nullptr,
                                          scene.CreateObject("C")};
    struct Frame {
        bool a, b, c;   // shown after the frame
        size_t inUse;   // counted for it
    };
    const Frame frames[] = {
        {true, true, false, 2},    // A and B taken
        {false, true, true, 3},    // A let go and C taken: three at once
        {false, true, true, 2},    // nothing changes
        {false, false, false, 2},  // both let go: shown until then
        {false, false, false, 0},
    };
    std::vector<const wp::SceneObject*> before;
    for (size_t i = 0; i < std::size(frames); ++i) {
        pool[0]->SetActive(frames[i].a);
        pool[1]->SetActive(frames[i].b);
        pool[3]->SetActive(frames[i].c);
        EXPECT_EQ(ShownInFrame(pool, before), frames[i].inUse) << "frame " << i;
        EXPECT_EQ(before.size(), size_t(frames[i].a) + frames[i].b + frames[i].c) << "frame " << i;
    }
}

}  // namespace
}  // namespace app
