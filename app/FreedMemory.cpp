#include "app/FreedMemory.h"

#include <malloc.h>

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"

namespace app {

namespace {

class FreedMemory final : public wp::SceneSystem {
public:
    explicit FreedMemory(wp::Scene&) {}
    // Last of all, after rendering and sound.
    int Order() const override { return 1000; }
    // Twice: at the end of the frame of the load (the old scene's memory),
    // and at the end of the next one, the first the new scene runs through,
    // where its navigation mesh is read and the file's buffers are let go.
    void OnSceneLoaded(wp::Scene&, int) override { trims_ = 2; }
    void OnFrameEnd(wp::Scene&) override {
        // And now and then while a scene plays: what its fights and texts
        // freed stays resident otherwise, a megabyte over an hour.
        if (++sinceTrim_ >= kPlayingTrimFrames) trims_ = std::max(trims_, 1);
        if (trims_ == 0) return;
        --trims_;
        sinceTrim_ = 0;
        malloc_trim(0);
    }

private:
    static constexpr int kPlayingTrimFrames = 3600;  // a minute at 60 frames a second
    int trims_ = 0;
    int sinceTrim_ = 0;
};

}  // namespace

void UseOneMallocArena() { mallopt(M_ARENA_MAX, 1); }

void GiveBackFreedMemoryAfterLoads(wp::Scene& scene) { scene.GetSystem<FreedMemory>(); }

HeapFigures ReadHeap() {
    HeapFigures f;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    struct mallinfo2 m = mallinfo2();
    f.inUse = double(m.uordblks);
    f.free = double(m.fordblks);
    f.heap = double(m.arena);
    f.topFree = double(m.keepcost);
    f.mapped = double(m.hblkhd);
#endif
    return f;
}

}  // namespace app
