#pragma once
// Makes the physics components known by name to scene files.

namespace wp {
void RegisterPhysicsComponents();
}
