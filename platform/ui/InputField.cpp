/*
 * Edits one line of UTF-8 text with a caret kept as a byte offset. Focus opens an editing session
 * by remembering the text and selecting it, TypeText and PressKey work only while the session
 * lasts, and EndEdit or CancelEdit closes it. Edits that alter the text pass through Changed,
 * which refreshes the visuals before it tells listeners and then bindings.
 */
#include "platform/ui/InputField.h"

#include "platform/core/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Utf8.h"

namespace wp {

void InputField::Describe(TypeBuilder<InputField>& t) {
    t.Base<Selectable>();
    t.Field("text", &InputField::text);
    t.Field("characterLimit", &InputField::characterLimit, Between(0, 1000000, "characters, 0 for none"));
    t.Field("textComponent", &InputField::textComponent);
    t.Field("placeholder", &InputField::placeholder);
    t.Field("caretBlinkRate", &InputField::caretBlinkRate, Between(0, 100, "blinks per second, 0 steady"));
    t.Field("caretWidth", &InputField::caretWidth, Between(0, 1000, "canvas units"));
    t.Field("onValueChanged", &InputField::onValueChanged);
    t.Field("onEndEdit", &InputField::onEndEdit);
    t.Op("SetText", &InputField::SetText);
    t.State("focused", &InputField::focused_).State("caret", &InputField::caret_);
    t.State("selected", &InputField::selected_).State("original", &InputField::original_);
    t.State("listeners", [](const InputField& f) { return int(f.changed_.size() + f.ended_.size()); });
}

void InputField::SetTextWithoutNotify(std::string s) {
    // The caret is set from the sanitized text, whose length may differ from that of s.
    text = utf8::Sanitize(s);
    caret_ = text.size();
}

void InputField::SetText(std::string s) {
    std::string before = text;
    SetTextWithoutNotify(std::move(s));
    // Compares after sanitizing, so setting the same text again notifies nobody, though the caret
    // still moves to the end.
    if (text != before) Changed();
}

void InputField::Changed() {
    UpdateVisuals();
    // Loops over a copy, so a listener may add another one without invalidating the iteration.
    auto listeners = changed_;
    for (auto& f : listeners) f(text);
    InvokeBindings(onValueChanged, text, *this, "onValueChanged");
}

void InputField::Focus() {
    if (focused_) return;
    focused_ = true;
    caret_ = text.size();
    // An empty text has nothing to select, so the first key then acts as a plain edit.
    selected_ = !text.empty();
    original_ = text;
    GetScene().GetSystem<UISystem>().SetFocus(this);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before the focus is given up, so a call that comes back here returns at the check
    // above and onEndEdit runs once.
    focused_ = false;
    selected_ = false;
    if (UISystem* ui = GetScene().FindSystem<UISystem>(); ui && ui->Focus() == this) ui->SetFocus(nullptr);
    auto listeners = ended_;
    for (auto& f : listeners) f(text);
    InvokeBindings(onEndEdit, text, *this, "onEndEdit");
}

void InputField::CancelEdit() {
    if (!focused_) return;
    focused_ = false;  // so losing the focus below ends nothing
    selected_ = false;
    if (UISystem* ui = GetScene().FindSystem<UISystem>(); ui && ui->Focus() == this) ui->SetFocus(nullptr);
    // Going back to the old text is a change too, so onValueChanged runs, but only if something
    // was edited.
    if (text != original_) {
        SetTextWithoutNotify(original_);
        Changed();
    }
}

void InputField::TypeText(std::string_view typed) {
    if (!focused_ || !interactable) return;
    std::string clean;
    // Typing over the selection replaces the whole text.
    size_t count = selected_ ? 0 : utf8::CountCodePoints(text);
    // Next moves pos forward. The limit counts code points, not bytes: with limit 5 and the caret
    // after "abc", typing "xyz" gives "abcxy"; with "abc" selected the count starts at 0 and all
    // of "xyz" goes in.
    for (size_t pos = 0; pos < typed.size();) {
        char32_t cp = utf8::Next(typed, pos);
        if (cp < 0x20 || cp == 0x7F) continue;  // control characters and line breaks: one-line field
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        utf8::Append(clean, cp);
        ++count;
    }
    // Input made only of control characters leaves the text and the selection as they were.
    if (clean.empty()) return;
    if (selected_) {
        text.clear();
        caret_ = 0;
        selected_ = false;
    }
    // The text field is public and may have been shortened from outside, so the caret is brought
    // back into range before the insert.
    if (caret_ > text.size()) caret_ = text.size();
    text.insert(caret_, clean);
    caret_ += clean.size();
    Changed();
}

void InputField::PressKey(EditKey key) {
    if (!focused_) return;
    if (caret_ > text.size()) caret_ = text.size();
    // Return and Escape skip this block since they end the session themselves. Home and End drop
    // the selection and go on to the switch.
    if (selected_ && key != EditKey::Return && key != EditKey::Escape) {
        selected_ = false;
        if ((key == EditKey::Backspace || key == EditKey::Delete) && interactable) {
            text.clear();
            caret_ = 0;
            Changed();
            return;
        }
        if (key == EditKey::Left || key == EditKey::Home) caret_ = 0;  // to the selection's start
        if (key == EditKey::Left || key == EditKey::Right) return;     // the caret lands at one end
    }
    switch (key) {
        case EditKey::Backspace:
            if (caret_ > 0 && interactable) {
                // Whole characters are removed: in "café" the caret goes from byte 5 to 3, as é
                // takes two bytes.
                size_t start = utf8::Previous(text, caret_);
                text.erase(start, caret_ - start);
                caret_ = start;
                Changed();
            }
            break;
        case EditKey::Delete:
            if (caret_ < text.size() && interactable) {
                // The caret stays put; only the end of the erased range moves past the next
                // character.
                size_t end = caret_;
                utf8::Next(text, end);
                text.erase(caret_, end - caret_);
                Changed();
            }
            break;
        case EditKey::Left: caret_ = utf8::Previous(text, caret_); break;
        case EditKey::Right:
            if (caret_ < text.size()) utf8::Next(text, caret_);
            break;
        case EditKey::Home: caret_ = 0; break;
        case EditKey::End: caret_ = text.size(); break;
        case EditKey::Return: EndEdit(); break;
        case EditKey::Escape: CancelEdit(); break;
    }
}

void InputField::UpdateVisuals() {
    if (textComponent) textComponent->text = text;
    // A placeholder on the field's own object is left alone, because hiding it would switch off
    // the field as well.
    if (placeholder && placeholder->Object() != Object()) placeholder->Object()->SetActive(text.empty());
}

void InputField::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    if (AcceptsPointer()) Focus();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // The field keeps its own focused flag, so disabling it in mid-edit still runs onEndEdit.
    EndEdit();
}

}  // namespace wp
