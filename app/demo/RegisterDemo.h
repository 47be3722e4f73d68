#pragma once
// Registers the demo world's components (DemoWanderer, DemoPlayer,
// FollowCamera, DemoHealthBar) so scene files and dumps know them by name.

namespace app {
void RegisterDemoComponents();
}
