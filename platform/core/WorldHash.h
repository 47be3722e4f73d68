#pragma once
// One number for the state of a world: what a replayed run prints at its end,
// and what the replay test compares with the number stored beside the
// recording. It covers everything that decides the next frame:
//
// - the clock: game and physics time, frame and step counts, the last frame
//   time (scaled and real), the time scale, the physics step, its catch-up
//   cap and the time not yet stepped;
// - the scene's random source (its whole generator state);
// - scheduled calls still waiting (owner, name, time left, period) in firing
//   order, and unfinished sequences (owner, name, time and frames left,
//   whether a condition holds them);
// - what scene systems hold that no component does (SceneSystem::VisitState):
//   the saved profile's every key with its value; the input's held keys,
//   mouse buttons, pointer, touches, buttons and axes; the interface's
//   pointers held down (on which widget, from where), focus and screen size;
//   the physics world's gravity and the trigger overlaps of its last step;
// - every scene object (templates excepted) in scene order: name, tag,
//   layer, both active flags, local position, rotation and scale;
// - every component on it: type, enabled flag, each serialised field through
//   the field lists (references by the order of the object they name, assets
//   by path), then the private state its type declares beside its fields
//   (TypeBuilder::State: animators' parameters, states and times, bodies' and
//   agents' velocities, particles, timers and flags), which a test makes
//   every registered type declare.
//
// Owners count by their object's order and their type. Floats count by their
// bits, with -0 taken as 0 and every NaN as one, so the same run gives the
// same number in any build of the same code, and any difference at all in
// position, health or timer shows. FNV-1a, 64 bits.

#include <cstdint>
#include <string>

namespace wp {

class Scene;

uint64_t WorldHash(const Scene& scene);
// 16 lower-case hex digits.
std::string HashText(uint64_t hash);

}  // namespace wp
