#pragma once
// Makes the navigation components known by name to the scene-file loader.

namespace wp {
void RegisterNavComponents();
}  // namespace wp
