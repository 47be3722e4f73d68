#pragma once
// Registers the host bridge's game components (AD and the publisher service
// components) so scene files can name them.

namespace game {
void RegisterHostComponents();
}
