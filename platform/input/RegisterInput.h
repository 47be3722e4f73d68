#pragma once
// The input service has no components (it is a scene system); this keeps the
// same registration call as the other services.

namespace wp {
inline void RegisterInputComponents() {}
}  // namespace wp
