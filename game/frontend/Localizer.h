#pragma once
// Localizer: the scene's interface texts in the twelve languages. Each Obje
// names a text and holds its string per language (entry 0 English, "//" for a
// line break); SetTexts writes the chosen language into every text, in order.
//
// In the menu (`game` false) it waits for MainMenu to call SetTexts; in the
// game scene (`game` true) it applies the stored language on its first frame
// and then removes itself, so it acts once per scene load.

#include <array>
#include <string>
#include <vector>

#include "game/frontend/Loc.h"
#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace game {

struct Obje {
    wp::Text* txt = nullptr;
    std::array<std::string, kLanguages> strings;

    static void Describe(wp::FieldBuilder<Obje>& b) { b.Field("txt", &Obje::txt).Field("strings", &Obje::strings); }
};

// "//" becomes a line break, scanning left to right ("///" is a break and a "/").
std::string WithLineBreaks(const std::string& s);

class Localizer : public wp::Component {
    WP_COMPONENT(Localizer)

public:
    static void Describe(wp::TypeBuilder<Localizer>& t);

    bool game = false;
    std::vector<Obje> objects;

    // An index outside 0-11 writes the English entries. Each text is also
    // shaped in that language, so Japanese and Chinese get their own glyph forms.
    void SetTexts(int language);

protected:
    void OnFirstFrame() override;
};

}  // namespace game
