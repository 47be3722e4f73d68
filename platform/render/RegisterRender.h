#pragma once
// Registers the view components and the demo world's DemoWanderer, DemoPlayer,
// FollowCamera and DemoHealthBar so scene files can create them by name.

namespace wp {
void RegisterRenderComponents();
}
