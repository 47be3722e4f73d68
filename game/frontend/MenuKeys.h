#pragma once
// MenuKeys: a menu screen on the keyboard and the controller. The screen's
// controls are laid out in rows, top to bottom, each left to right; one of
// them is selected and drawn a little larger. "Menu Up" and "Menu Down"
// (Up/Down, W/S, the D-pad) or a push of the left stick move between rows,
// "Menu Left" and "Menu Right" along a row, or step a selected slider;
// "Confirm" (Return, a controller's A) presses the selected button. Only
// controls that are shown and usable can be selected, so while the menu
// loads the next scene (its buttons hidden) nothing is pressed. The mouse
// and touches go on working the controls as before.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/ui/Selectable.h"

namespace game {

struct MenuRow {
    std::vector<wp::Selectable*> items;  // left to right

    static void Describe(wp::FieldBuilder<MenuRow>& b) { b.Field("items", &MenuRow::items); }
};

class MenuKeys : public wp::Component {
    WP_COMPONENT(MenuKeys)

public:
    static void Describe(wp::TypeBuilder<MenuKeys>& t);

    std::string upButton = "Menu Up";
    std::string downButton = "Menu Down";
    std::string leftButton = "Menu Left";
    std::string rightButton = "Menu Right";
    std::string confirmButton = "Confirm";
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    std::vector<MenuRow> rows;  // top to bottom
    float sliderStep = 0.1f;    // of a selected slider's range, per press
    float selectedScale = 1.1f;
    int row = 0;     // the selection
    int column = 0;

    // Selects the control at (r, c), or the nearest usable one along that row.
    void Select(int r, int c);
    wp::Selectable* Selected() const;

protected:
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    bool Usable(int r, int c) const;
    void MoveRow(int step);
    void MoveColumn(int step);
    void Highlight();

    int stickX_ = 0, stickY_ = 0;  // -1 / +1 while the stick stays pushed
};

}  // namespace game
