#pragma once
// The profile store has no components; this keeps every service's start-up
// call uniform.

namespace wp {

inline void RegisterPrefsComponents() {}

}  // namespace wp
