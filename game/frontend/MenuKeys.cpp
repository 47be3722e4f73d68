/*
 * Each frame this turns stick and button input into at most one row move and one column move, then
 * a click. Moves go through the usability test and end in a pass that rescales every control, so
 * the pair of row and column is the single record of what is selected. The first frame selects
 * from the stored position, and later frames search again along that row whenever the selected
 * control stops being usable.
 */
#include "game/frontend/MenuKeys.h"

#include <algorithm>

#include "game/frontend/StickPush.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace game {

void MenuKeys::Describe(wp::TypeBuilder<MenuKeys>& t) {
    t.Field("upButton", &MenuKeys::upButton).Field("downButton", &MenuKeys::downButton);
    t.Field("leftButton", &MenuKeys::leftButton).Field("rightButton", &MenuKeys::rightButton);
    t.Field("confirmButton", &MenuKeys::confirmButton);
    t.Field("horizontalAxis", &MenuKeys::horizontalAxis).Field("verticalAxis", &MenuKeys::verticalAxis);
    t.Field("rows", &MenuKeys::rows);
    t.Field("sliderStep", &MenuKeys::sliderStep, wp::Between(0, 1, "share of the slider's range"));
    t.Field("selectedScale", &MenuKeys::selectedScale, wp::Between(0.5f, 2, "times the normal size"));
    t.Field("row", &MenuKeys::row, wp::Between(0, 1000, "row index"));
    t.Field("column", &MenuKeys::column, wp::Between(0, 1000, "column index"));
    t.State("stickX", &MenuKeys::stickX_).State("stickY", &MenuKeys::stickY_);
}

// The bounds are tested before the lookup, so callers may pass negative or too large indices, and
// a null entry counts as unusable.
bool MenuKeys::Usable(int r, int c) const {
    if (r < 0 || r >= int(rows.size()) || c < 0 || c >= int(rows[size_t(r)].items.size())) return false;
    const wp::Selectable* s = rows[size_t(r)].items[size_t(c)];
    return s && s->IsActiveAndEnabled() && s->IsInteractable();
}

wp::Selectable* MenuKeys::Selected() const { return Usable(row, column) ? rows[size_t(row)].items[size_t(column)] : nullptr; }

void MenuKeys::Select(int r, int c) {
    if (r < 0 || r >= int(rows.size())) return;
    const int count = int(rows[size_t(r)].items.size());
    // The inner max keeps the upper bound at 0 for an empty row, since std::clamp needs low <=
    // high; the loop below then runs zero times.
    c = std::clamp(c, 0, std::max(count - 1, 0));
    // The nearest usable one along the row, the left first.
    for (int d = 0; d < count; ++d) {
        // With four items and c = 2 the order tried is 2, 2, 1, 3, 0, 4. Usable turns away the
        // indices past either end.
        for (int candidate : {c - d, c + d}) {
            if (!Usable(r, candidate)) continue;
            row = r;
            column = candidate;
            Highlight();
            return;
        }
    }
}

void MenuKeys::Highlight() {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].items.size(); ++c)
            if (wp::Selectable* s = rows[r].items[c]) {
                float k = int(r) == row && int(c) == column ? selectedScale : 1.0f;
                s->Object()->transform.SetLocalScale({k, k, 1});
            }
}

void MenuKeys::MoveRow(int step) {
    for (int r = row + step; r >= 0 && r < int(rows.size()); r += step) {
        Select(r, column);
        // Select leaves row alone when nothing in r is usable, so equality here means the move
        // succeeded; otherwise the search goes on past that row.
        if (row == r) return;
    }
}

void MenuKeys::MoveColumn(int step) {
    if (auto* slider = dynamic_cast<wp::Slider*>(Selected())) {
        // A slider from 0 to 10 with sliderStep 0.1 moves by 1 per press. Returning here keeps
        // left and right on the slider instead of moving to a neighbour.
        slider->SetValue(slider->value + float(step) * sliderStep * (slider->maxValue - slider->minValue));
        return;
    }
    const int count = int(rows[size_t(row)].items.size());
    for (int c = column + step; c >= 0 && c < count; c += step) {
        if (!Usable(row, c)) continue;
        column = c;
        Highlight();
        return;
    }
}

void MenuKeys::OnFirstFrame() { Select(row, column); }

void MenuKeys::OnFrame() {
    if (rows.empty()) return;
    // The selection may have been hidden (a panel closed): find the nearest one left.
    if (!Selected()) Select(row, column);
    const wp::Input& input = GetScene().GetSystem<wp::Input>();
    const int x = StickPush(input.GetAxis(horizontalAxis)), y = StickPush(input.GetAxis(verticalAxis));
    // Up on the stick is the row above: one step per push.
    if (y != 0 && y != stickY_) MoveRow(-y);
    else if (input.GetButtonDown(upButton)) MoveRow(-1);
    else if (input.GetButtonDown(downButton)) MoveRow(1);
    // A swing straight from -1 to +1 differs from the stored value and so counts as a new push.
    if (x != 0 && x != stickX_) MoveColumn(x);
    else if (input.GetButtonDown(leftButton)) MoveColumn(-1);
    else if (input.GetButtonDown(rightButton)) MoveColumn(1);
    // Stored after both comparisons, which need the previous frame's push.
    stickX_ = x;
    stickY_ = y;
    if (input.GetButtonDown(confirmButton))
        if (auto* button = dynamic_cast<wp::Button*>(Selected())) button->Click();
}

}  // namespace game
