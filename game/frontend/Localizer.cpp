/*
 * Writes one language's strings into a list of interface texts, turning the line break marks into
 * real breaks on the way. The same SetTexts serves both the menu, which calls it on demand, and
 * the game scene, where the first frame calls it once.
 */
#include "game/frontend/Localizer.h"

#include "game/frontend/Languages.h"
#include "game/state/Profile.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"

namespace game {

std::string WithLineBreaks(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The length test comes first, so a single slash at the very end is copied as it is.
        if (s[i] == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

void Localizer::Describe(wp::TypeBuilder<Localizer>& t) {
    t.Field("game", &Localizer::game).Field("objects", &Localizer::objects);
    t.Op("SetTexts", &Localizer::SetTexts);
    t.NoState();
}

void Localizer::SetTexts(int language) {
    const int i = TableIndex(language);
    for (Obje& o : objects) {
        if (!o.txt) continue;
        o.txt->SetText(WithLineBreaks(o.strings[size_t(i)]));
        o.txt->language = i;
    }
}

void Localizer::OnFirstFrame() {
    // In the menu this leaves before the Destroy below, so the component stays available for later
    // language changes.
    if (!game) return;
    const int language = ProfileOf(GetScene()).Get(keys::Language);
    wp::Log::Debug(std::to_string(language));
    // For index 0 nothing is written, and the texts stay as the scene authored them.
    if (language >= 1) SetTexts(language);
    GetScene().Destroy(this);
}

}  // namespace game
