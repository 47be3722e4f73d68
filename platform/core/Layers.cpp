/*
 * Keeps one global table from layer index to name and turns names into indices and masks. The
 * table starts with the engine's own layers; Define adds the game's, after checks that keep names
 * unique and engine layers fixed. Reset and Restore replace the whole table without those checks.
 */
#include "platform/core/Layers.h"

namespace wp {
namespace {

// Entries not set here stay empty, which marks them as unnamed. An engine layer added here must
// also be added to IsEngineLayer, or Define would let the game rename it.
Layers::Table EngineTable() {
    Layers::Table t;
    t[Layers::kDefault] = "Default";
    t[Layers::kIgnoreRaycast] = "Ignore Raycast";
    t[Layers::kGround] = "Ground";
    t[Layers::kUI] = "UI";
    t[Layers::kMinimap] = "Minimap";
    return t;
}

// Built on first use, so code that runs during static initialisation finds it filled.
Layers::Table& Names() {
    static Layers::Table names = EngineTable();
    return names;
}

}  // namespace

bool Layers::IsEngineLayer(int index) {
    return index == kDefault || index == kIgnoreRaycast || index == kGround || index == kUI || index == kMinimap;
}

// Empty entries are skipped, so an empty name gives -1 and not the first unnamed layer.
int Layers::Index(std::string_view name) {
    auto& t = Names();
    for (int i = 0; i < kCount; ++i)
        if (!t[i].empty() && t[i] == name) return i;
    return -1;
}

// The reference points into the table, so a later Define, Reset or Restore changes the text behind
// it; copy it to keep it.
const std::string& Layers::Name(int index) {
    static const std::string empty;
    return index >= 0 && index < kCount ? Names()[index] : empty;
}

bool Layers::Define(int index, std::string name, std::string& error) {
    if (index < 0 || index >= kCount) {
        error = "layer " + std::to_string(index) + " is outside 0-31";
        return false;
    }
    if (IsEngineLayer(index)) {
        error = "layer " + std::to_string(index) + " is the engine's \"" + Names()[index] + "\"";
        return false;
    }
    if (name.empty()) {
        error = "a layer name may not be empty";
        return false;
    }
    // Finding the name on the same index is no clash: defining layer 7 twice with one name
    // succeeds.
    if (int other = Index(name); other >= 0 && other != index) {
        error = "\"" + name + "\" already names layer " + std::to_string(other);
        return false;
    }
    Names()[index] = std::move(name);
    return true;
}

void Layers::Reset() { Names() = EngineTable(); }
Layers::Table Layers::Snapshot() { return Names(); }
void Layers::Restore(const Layers::Table& table) { Names() = table; }

LayerMask Layers::Mask(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    // An unknown name gives index -1, which Bit turns into 0. Ground (3) and UI (5) together give
    // 8 + 32 = 40.
    for (auto n : names) m |= Bit(Index(n));
    return m;
}

}  // namespace wp
