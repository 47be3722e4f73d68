/*
 * Turns base-language names into the chosen language by a linear search through two record lists,
 * one for creatures and one for collectibles. Both public lookups go through Lookup, which makes
 * sure Init has read the language and merged the names table first.
 */
#include "game/frontend/EnemyLocalize.h"

#include "game/state/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace game {

void EnemyLocalize::Describe(wp::TypeBuilder<EnemyLocalize>& t) {
    t.Field("creatures", &EnemyLocalize::creatures).Field("collects", &EnemyLocalize::collects);
    t.Field("lang", &EnemyLocalize::lang, wp::Between(0, 11, "language index"));
    t.Field("table", &EnemyLocalize::table);
    t.State("ready", &EnemyLocalize::ready_);  // the language is read once
}

void EnemyLocalize::OnCreate() { Init(); }

void EnemyLocalize::Init() {
    if (ready_) return;
    // Set before the work so that it is done once; a second pass would append the table's records
    // again.
    ready_ = true;
    lang = ProfileOf(GetScene()).Get(keys::Language);
    if (const NameTable* names = table.Get()) {
        // Table records go behind the scene's own, and Lookup stops at the first match, so a scene
        // record overrides a table record of the same name.
        creatures.insert(creatures.end(), names->creatures.begin(), names->creatures.end());
        collects.insert(collects.end(), names->collects.begin(), names->collects.end());
    }
}

std::string EnemyLocalize::Lookup(const std::vector<Loc>& records, const std::string& name, bool& found) {
    Init();
    found = false;
    for (const Loc& rec : records) {
        if (rec.values[0] != name) continue;
        found = true;
        // The profile only ever holds 0-11; anything else falls back to the key.
        return lang >= 0 && lang < kLanguages ? rec.values[size_t(lang)] : rec.values[0];
    }
    return kMissingName;
}

std::string EnemyLocalize::SetName(const std::string& name) {
    bool found;
    return Lookup(creatures, name, found);
}

std::string EnemyLocalize::SetCollect(const std::string& name) {
    bool found;
    std::string s = Lookup(collects, name, found);
    // Only collectibles log a miss; SetName returns the same missing-name text silently.
    if (!found) wp::Log::Debug("Error");
    return s;
}

}  // namespace game
