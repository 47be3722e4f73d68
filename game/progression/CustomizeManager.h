#pragma once
// CustomizeManager: the companions' name. It mirrors the saved "Name" into
// the name field and label and onto both companions' health bars, and stores
// a name the player types only when it differs from the current one (any
// text, the empty one included). Both companions always carry the same name.

#include <array>
#include <string>

#include "platform/core/Component.h"

namespace wp {
class InputField;
class Text;
}  // namespace wp

namespace game {

class CreatureHealther;

class CustomizeManager : public wp::Component {
    WP_COMPONENT(CustomizeManager)

public:
    static void Describe(wp::TypeBuilder<CustomizeManager>& t);

    std::string isim;  // the current name
    wp::Text* nameText = nullptr;
    std::array<CreatureHealther*, 2> healther{};  // the companions', found on the first frame
    wp::InputField* field = nullptr;

    void SetName(const std::string& s);

protected:
    void OnFirstFrame() override;
};

}  // namespace game
