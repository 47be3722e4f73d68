#pragma once
// Registers the effect-volume and demo-helper components so scene files can name them.

namespace game {
void RegisterEffectsComponents();
}
