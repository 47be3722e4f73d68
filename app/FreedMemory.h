#pragma once
// Keeping resident memory level over a long session of scene loads.
//
// After a scene load the old scene's memory is free again, but glibc's
// malloc keeps those pages, scattered between what stayed (the new scene,
// the kept objects, the assets). Left alone, every load leaves resident
// memory a little higher. GiveBackFreedMemoryAfterLoads hands whole free
// pages back to the system at the end of each load and of the new scene's
// first frame, and once a minute of frames while a scene plays, so resident
// memory follows what the scene in play holds. It changes no state of the
// game.

namespace wp {
class Scene;
}

namespace app {

// Call first in main, before any thread starts. The game's only other
// threads are the navigation builder's, started for each mesh build (the
// menu's hill is built at every visit). glibc gives each of them a malloc
// arena of its own, and what stays scattered in those arenas between loads
// depends on which tiles each thread happened to build: resident memory
// then climbs by a few hundred kilobytes per menu visit, differently from
// run to run. One arena (M_ARENA_MAX 1) puts the builder's memory in the main
// heap, where the trim after a load reaches it; the builders allocate in
// large blocks, so sharing the arena's lock costs them no measurable time.
void UseOneMallocArena();

// Makes `scene` give free memory back after each of its loads (once is enough).
void GiveBackFreedMemoryAfterLoads(wp::Scene& scene);

// What malloc holds, in bytes, to tell what the game keeps (in use) from
// what malloc keeps for it (free blocks between live ones, or at the top).
struct HeapFigures {
    double inUse = 0;    // live blocks in the heap
    double free = 0;     // free blocks in the heap
    double heap = 0;     // the heap's whole size
    double topFree = 0;  // the free block at the heap's top, which a trim gives back whole
    double mapped = 0;   // large live blocks mapped on their own, outside the heap
};
// All zero where the C library cannot say.
HeapFigures ReadHeap();

}  // namespace app
