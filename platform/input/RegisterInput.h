#pragma once
// The input service has no components (it is a scene system); its
// registration call, like the other services', registers what it reads: the
// controls file, as a kind of content file for the content check.

#include "platform/input/InputBindings.h"

namespace wp {
inline void RegisterInputComponents() { RegisterControlsFileKind(); }
}  // namespace wp
