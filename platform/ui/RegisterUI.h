#pragma once
// Registers every interface component type and the "picture" asset loader,
// so scene files can create them by name.

namespace wp {
void RegisterUIComponents();
}
