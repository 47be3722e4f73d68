#include "app/FreedMemory.h"

#include <malloc.h>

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
        if (trims_ == 0) return;
        --trims_;
        malloc_trim(0);
    }

private:
    int trims_ = 0;
};

}  // namespace

void UseOneMallocArena() { mallopt(M_ARENA_MAX, 1); }

void GiveBackFreedMemoryAfterLoads(wp::Scene& scene) { scene.GetSystem<FreedMemory>(); }

}  // namespace app
