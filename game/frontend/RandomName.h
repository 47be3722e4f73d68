#pragma once
// RandomName: a name for the companions at the press of one button, for a
// player without a keyboard (a controller, or a touch screen where typing is
// a chore). It draws a name from the list of the language in use (the first
// list when that one is empty), never the name the field already shows when
// there is another, puts it into the text field and hands it to `onPicked`,
// which the scene binds to the naming operation, so it is applied and stored
// as a typed name would be. The draw uses the scene's random source.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Binding.h"

namespace wp {
class InputField;
}

namespace game {

// The names of one language.
struct NameChoices {
    std::vector<std::string> names;

    static void Describe(wp::FieldBuilder<NameChoices>& b) { b.Field("names", &NameChoices::names); }
};

class RandomName : public wp::Component {
    WP_COMPONENT(RandomName)

public:
    static void Describe(wp::TypeBuilder<RandomName>& t);

    wp::InputField* field = nullptr;   // shows the name drawn
    std::vector<NameChoices> choices;  // by language index
    std::vector<wp::UIBinding> onPicked;

    // Draws a name and applies it; returns it ("" when there is none to draw).
    std::string Pick();
};

}  // namespace game
