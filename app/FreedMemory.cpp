#include "app/FreedMemory.h"

#include <malloc.h>

#include "platform/core/Scene.h"
#include "platform/core/SceneSystem.h"

namespace app {

namespace {

class FreedMemory final : public wp::SceneSystem {
public:
    explicit FreedMemory(wp::Scene&) {}
    // After rendering and sound: the load's first frame is over, and the
    // navigation mesh and first-frame work it started are in place.
    int Order() const override { return 1000; }
    void OnSceneLoaded(wp::Scene&, int) override { loaded_ = true; }
    void OnFrameEnd(wp::Scene&) override {
        if (!loaded_) return;
        loaded_ = false;
        malloc_trim(0);
    }

private:
    bool loaded_ = false;
};

}  // namespace

void UseOneMallocArena() { mallopt(M_ARENA_MAX, 1); }

void GiveBackFreedMemoryAfterLoads(wp::Scene& scene) { scene.GetSystem<FreedMemory>(); }

}  // namespace app
