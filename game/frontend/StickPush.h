#pragma once
// A stick used like a d-pad in a menu: pushed past half its travel it is one
// step (+1 or -1), held there it is no more until it comes back.

namespace game {

inline constexpr float kStickPush = 0.5f;

inline int StickPush(float v) { return v > kStickPush ? 1 : (v < -kStickPush ? -1 : 0); }

}  // namespace game
