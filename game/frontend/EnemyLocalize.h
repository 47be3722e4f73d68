#pragma once
// EnemyLocalize: the name localizer on the game scene's "GameController"
// object. Maps a creature or collectible name in the base language to its
// form in the chosen language, or "ERROR" when the table lacks it. The keys
// are always the English entries, so a name already translated is not found
// again: callers translate each name once. The language is read from the
// profile once, when the component is created.
//
// Its records are the scene's own (`creatures`, `collects`) followed by those
// of the names table (`table`, content/names.json); the first record of a
// name wins.

#include <string>
#include <vector>

#include "game/frontend/Loc.h"
#include "game/frontend/NameTable.h"
#include "game/shared/NameLocalizer.h"

namespace game {

class EnemyLocalize : public NameLocalizer {
    WP_COMPONENT(EnemyLocalize)

public:
    static void Describe(wp::TypeBuilder<EnemyLocalize>& t);

    std::vector<Loc> creatures;
    std::vector<Loc> collects;
    int lang = 0;  // language index 0-11
    wp::Asset<NameTable> table;

    std::string SetName(const std::string& name) override;
    std::string SetCollect(const std::string& name) override;

protected:
    void OnCreate() override;

private:
    // Reads the language and the table once: when created, or at the first
    // lookup if another component of its object asks before that.
    void Init();
    std::string Lookup(const std::vector<Loc>& records, const std::string& name, bool& found);
    bool ready_ = false;
};

}  // namespace game
