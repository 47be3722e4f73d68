#pragma once
// InterfaceKeys: the game scene's panels on the keyboard and the game
// controller. Each entry ties a named input button (rebindable in the
// controls file like any other) to a widget of the interface: a button it
// clicks, a slider it steps or a text field it gives the typing focus. An
// entry acts only while its widget is shown and can be used, so the keys
// follow what the screen offers: the upgrade keys work while the upgrade
// panel is open and its button is not greyed out, the death panel's keys
// only once it is shown. While a text field has the focus the keyboard
// types (the input system keeps its keys from every named button) and only
// the controller's buttons act.
//
// A press acts once, on the first entry of its button that can act: with the
// panel open over the death panel "Back" closes the panel only.
//
// A tab list cycles: the entry clicks the tab after the one shown last (the
// one whose page is shown).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace wp {
class Button;
class InputField;
class Slider;
}  // namespace wp

namespace game {

struct InterfaceKey {
    std::string button;                  // the named input
    wp::Button* click = nullptr;         // clicked
    wp::Slider* slider = nullptr;        // or stepped by `step`
    float step = 0;
    wp::InputField* focus = nullptr;     // or given the typing focus
    std::vector<wp::Button*> tabs;       // or the next of these tabs clicked
    std::vector<wp::SceneObject*> pages; // the tabs' pages: the shown one marks the current tab

    static void Describe(wp::FieldBuilder<InterfaceKey>& b);
};

class InterfaceKeys : public wp::Component {
    WP_COMPONENT(InterfaceKeys)

public:
    static void Describe(wp::TypeBuilder<InterfaceKeys>& t);

    std::vector<InterfaceKey> keys;

    // Runs one entry as its button would (for the frame's presses).
    void Press(const InterfaceKey& k);

protected:
    void OnFrame() override;

private:
    bool CanAct(const InterfaceKey& k) const;
};

}  // namespace game
