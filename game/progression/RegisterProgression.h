#pragma once
// Registers the progression's components (PrefsManager, QuestManager,
// CustomizeManager, InterfaceKeys) so scene files can name them.

namespace game {
void RegisterProgressionComponents();
}
