#pragma once
// Makes the animation service's components known by name and registers the
// "controller" asset loader, so scene files can create and fill them.

namespace wp {
void RegisterAnimComponents();
}
