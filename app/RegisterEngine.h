#pragma once
// Registers every engine component type and asset loader, so scene files can
// name them. Call once at start-up, before any scene is loaded.

namespace app {
void RegisterEngine();
}
