#pragma once
// Registers the host service's component types (the desktop's video stand-in).

namespace wp {
void RegisterHostComponents();
}
