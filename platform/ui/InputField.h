#pragma once
// A one-line text input field. A press on it gives it the keyboard focus
// (the host then turns on SDL text input, see UISystem::WantsTextInput);
// typed UTF-8 goes in at the caret, up to `characterLimit` characters
// (0: no limit). Every change of the text runs `onValueChanged`; Return, a
// press elsewhere or losing the focus ends editing and runs `onEndEdit`.
// Both pass the text to listeners and to bindings with the event value.
//
// Taking the focus selects the whole text, so what is typed first replaces
// it (a name is given anew, not appended to); an arrow, Home or End drops the
// selection to edit it instead. Escape cancels: the text goes back to what it
// was when the focus came and editing ends without `onEndEdit`.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputSource.h"
#include "platform/ui/Binding.h"
#include "platform/ui/Selectable.h"

namespace wp {

class Text;
class Graphic;

class InputField : public Selectable {
    WP_COMPONENT(InputField)

    std::string text;
    int characterLimit = 0;
    WeakRef<Text> textComponent;  // shows the text
    WeakRef<Graphic> placeholder;  // shown while the text is empty
    float caretBlinkRate = 0.85f;    // blinks per second
    float caretWidth = 2;            // canvas units
    std::vector<UIBinding> onValueChanged;
    std::vector<UIBinding> onEndEdit;

    static void Describe(TypeBuilder<InputField>& t);

    // Replaces the text (caret to the end); notifies when it changed.
    void SetText(std::string s);
    void SetTextWithoutNotify(std::string s);
    const std::string& GetText() const { return text; }

    bool Focused() const { return focused_; }
    // Caret as a byte offset into `text`, always on a character boundary.
    size_t CaretPosition() const { return caret_; }

    // Editing, normally through UISystem (which knows the focused field).
    void Focus();
    void EndEdit();  // runs onEndEdit when it was focused
    void CancelEdit();  // back to the text the focus found; no onEndEdit
    // The whole text is selected (from the focus until the first key).
    bool AllSelected() const { return focused_ && selected_; }
    void TypeText(std::string_view utf8);
    void PressKey(EditKey key);

    void AddValueChangedListener(std::function<void(const std::string&)> f) { changed_.push_back(std::move(f)); }
    void AddEndEditListener(std::function<void(const std::string&)> f) { ended_.push_back(std::move(f)); }

    // Writes the text into the text component and shows or hides the
    // placeholder (the layout calls it).
    void UpdateVisuals();

    void OnPointerDown(const PointerEvent& e) override;

protected:
    void OnDisable() override;

private:
    void Changed();

    bool focused_ = false;
    bool selected_ = false;
    std::string original_;  // the text when the focus came, for Escape
    size_t caret_ = 0;
    std::vector<std::function<void(const std::string&)>> changed_;
    std::vector<std::function<void(const std::string&)>> ended_;
};

}  // namespace wp
