/*
 * Drives an InputField inside a small test scene and checks its text, its change and end-edit
 * events, its focus and the quads it draws. Most tests tap the field or focus it from code, feed
 * text and edit keys to the UI, and then compare the result with the events the fixture recorded.
 * One test sends its typing through a scripted Input source instead, to cover the path from the
 * window and the capture of the keyboard. Edits show in the field at once, while checks on drawn
 * output run a frame first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "UITestScene.h"

namespace wp {
namespace {

// The 200 by 30 field is centred on (400, 300), so a tap there hits it and one at (50, 50) misses.
// Member initializers run in declaration order: the panel has to come before its two children, and
// each object before its component.
struct FieldScene : test::UITestScene {
    SceneObject* fieldObject = Panel("NameField", nullptr, {0.5f, 0.5f}, {0, 0}, {200, 30});
    SceneObject* textObject = Widget("Text", fieldObject, {0, 0}, {0, 0}, {0, 0});
    SceneObject* placeholderObject = Widget("Placeholder", fieldObject, {0, 0}, {0, 0}, {0, 0});
    InputField* field = fieldObject->AddComponent<InputField>();
    Text* text = textObject->AddComponent<Text>();
    // Filled by the listeners, which capture this. These vectors die before the base class with
    // the scene does, so no callback may arrive after the destructor body.
    std::vector<std::string> changes, ends;

    FieldScene() {
        // A zero size between anchors (0, 0) and (1, 1) stretches the child over the whole field.
        RectOf(textObject)->anchorMax = {1, 1};
        RectOf(placeholderObject)->anchorMax = {1, 1};
        auto* hint = placeholderObject->AddComponent<Text>();
        hint->text = "Name...";
        // Neither text takes pointer hits, so a tap lands on the field's own panel.
        hint->raycastTarget = false;
        text->raycastTarget = false;
        field->textComponent = text;
        field->placeholder = hint;
        field->AddValueChangedListener([this](const std::string& s) { changes.push_back(s); });
        field->AddEndEditListener([this](const std::string& s) { ends.push_back(s); });
        Frame();
    }
    // Ending the edit on teardown still reports to `ends`, so the field goes first.
    ~FieldScene() { scene.DestroyImmediate(fieldObject); }
};

TEST(UIInputField, TypingEditsAtTheCaretAndReportsEachChange) {
    FieldScene f;
    f.ui.TextInput("x");  // not focused: ignored
    EXPECT_TRUE(f.field->text.empty());
    f.Tap({400, 300});
    EXPECT_TRUE(f.field->Focused());
    EXPECT_TRUE(f.ui.WantsTextInput());

    // One call gives one change event, however many characters it brings.
    f.ui.TextInput("Léo");
    f.ui.TextInput(" 狮子");
    EXPECT_EQ(f.field->text, "Léo 狮子");
    f.ui.KeyPress(EditKey::Backspace);  // one character, three bytes
    EXPECT_EQ(f.field->text, "Léo 狮");
    // The caret goes to 0, then to 1 behind the L, so Delete removes the é. Left then returns it
    // to 0, which puts the K first.
    f.ui.KeyPress(EditKey::Home);
    f.ui.KeyPress(EditKey::Right);
    f.ui.KeyPress(EditKey::Delete);  // the two-byte é
    EXPECT_EQ(f.field->text, "Lo 狮");
    f.ui.KeyPress(EditKey::Left);
    f.ui.TextInput("K");
    EXPECT_EQ(f.field->text, "KLo 狮");
    f.ui.KeyPress(EditKey::Home);
    f.ui.KeyPress(EditKey::Backspace);  // nothing before the caret: no change
    // Five edits, five entries: Home, the arrows and the Backspace at the start report nothing.
    EXPECT_EQ(f.changes, (std::vector<std::string>{"Léo", "Léo 狮子", "Léo 狮", "Lo 狮", "KLo 狮"}));
    EXPECT_TRUE(f.ends.empty());

    f.Frame();
    EXPECT_EQ(f.text->text, "KLo 狮");  // shown
    EXPECT_FALSE(f.placeholderObject->ActiveSelf());

    f.ui.KeyPress(EditKey::Return);
    EXPECT_EQ(f.ends, (std::vector<std::string>{"KLo 狮"}));
    EXPECT_FALSE(f.ui.WantsTextInput());
    f.ui.KeyPress(EditKey::Return);  // already ended
    EXPECT_EQ(f.ends.size(), 1u);
}

TEST(UIInputField, PressElsewhereEndsEditing) {
    FieldScene f;
    f.Tap({400, 300});
    f.ui.TextInput("Simba");
    f.Tap({50, 50});  // outside every widget
    EXPECT_FALSE(f.field->Focused());
    EXPECT_EQ(f.ends, (std::vector<std::string>{"Simba"}));
    // Hiding a focused field ends editing too.
    f.Tap({400, 300});
    // No frame runs before the checks, so the edit has to end inside SetActive itself.
    f.fieldObject->SetActive(false);
    EXPECT_EQ(f.ends.size(), 2u);
    EXPECT_EQ(f.ui.Focus(), nullptr);
}

TEST(UIInputField, LimitsControlCharactersAndBrokenUtf8) {
    FieldScene f;
    // The limit counts characters, not bytes: "abc狮" is four characters in six bytes.
    f.field->characterLimit = 4;
    f.Tap({400, 300});
    // Dropped control characters use up no room. If they counted, "a\nb\t" would already reach the
    // limit of four and the c would be lost.
    f.ui.TextInput("a\nb\tc\x7f");
    EXPECT_EQ(f.field->text, "abc");
    f.ui.TextInput("狮子王");  // one more character fits
    EXPECT_EQ(f.field->text, "abc狮");
    // Zero means no limit; the next input takes the field to six characters.
    f.field->characterLimit = 0;
    // Neither byte can occur in UTF-8, and each becomes a replacement character of its own.
    f.ui.TextInput("\xff\xfe");
    EXPECT_EQ(f.field->text, "abc狮\xEF\xBF\xBD\xEF\xBF\xBD");  // shown as replacement characters

    // Setting the text from code: one change event, none when it is the same.
    f.changes.clear();
    f.field->SetText("Nala");
    f.field->SetText("Nala");
    EXPECT_EQ(f.changes, (std::vector<std::string>{"Nala"}));
    EXPECT_EQ(f.field->CaretPosition(), 4u);
}

// The window's typing comes through the scene's input at the frame start; the
// keyboard is the field's exactly while it has the focus, however it loses it.
TEST(UIInputField, TypingFromTheInputGoesToTheFocusedFieldWhichHoldsTheKeyboard) {
    FieldScene f;
    Input& input = f.scene.GetSystem<Input>();
    auto& keys = input.AddSource<ScriptedInput>();
    f.Tap({400, 300});
    ASSERT_TRUE(input.KeyboardCaptured());
    // Text and keys must keep their order within the one frame: "Kia", "Ki", "Kira", then Return
    // ends the edit and "lost" finds no focus.
    keys.At(0).Type("Kia").Edit(EditKey::Backspace).Type("ra").Edit(EditKey::Return).Type("lost");
    f.Frame();
    EXPECT_EQ(f.field->text, "Kira") << "after the Return nothing is focused";
    EXPECT_EQ(f.ends, (std::vector<std::string>{"Kira"}));
    EXPECT_FALSE(input.KeyboardCaptured());

    struct Loss {
        const char* how;
        std::function<void()> lose;
    };
    const Loss losses[] = {
        {"a press elsewhere", [&] { f.Tap({50, 50}); }},
        {"the field hidden", [&] { f.fieldObject->SetActive(false); }},
        {"a scene load", [&] { f.ui.OnSceneLoaded(f.scene, 0); }},
    };
    for (const Loss& l : losses) {
        // Undoes the case that hides the field; the frame then lays it out again before the tap.
        f.fieldObject->SetActive(true);
        f.Frame();
        f.Tap({400, 300});
        ASSERT_TRUE(input.KeyboardCaptured()) << l.how;
        l.lose();
        // Checked without a frame in between: the keyboard must be released by the loss itself.
        EXPECT_FALSE(input.KeyboardCaptured()) << l.how;
    }
}

TEST(UIInputField, NotInteractableIsNotFocused) {
    FieldScene f;
    f.field->interactable = false;
    f.Tap({400, 300});
    EXPECT_FALSE(f.field->Focused());
    f.ui.TextInput("x");
    EXPECT_TRUE(f.field->text.empty());
}

TEST(UIInputField, CaretIsDrawnAfterTheTextWhileFocused) {
    FieldScene f;
    // With blinking off, the caret's presence does not depend on the time of the frame.
    f.field->caretBlinkRate = 0;  // steady
    f.Frame();
    size_t unfocused = f.ui.DrawList().quads.size();
    f.Tap({400, 300});
    f.ui.TextInput("ab");
    f.Frame();
    const UIDrawList& list = f.ui.DrawList();
    // Field background, glyphs of "ab", the caret (the placeholder is hidden).
    ASSERT_GE(list.quads.size(), 4u);
    const UIQuad& caret = list.quads.back();
    EXPECT_EQ(caret.texture, UITexture::White);
    float textRight = 0;
    for (const UIQuad& q : list.quads)
        if (q.texture == UITexture::Glyphs) textRight = std::max(textRight, q.corners[2].x);
    EXPECT_GE(caret.corners[0].x, textRight - 1);
    EXPECT_LT(caret.corners[0].x, textRight + 4);
    // Not a greater-than check: the caret and two glyphs come in, but the glyphs of "Name..." go
    // away.
    EXPECT_NE(list.quads.size(), unfocused);
}

// A name given anew: the focus selects the old one, so typing replaces it;
// an arrow or End edits it instead, and Escape puts the old one back.
TEST(UIInputField, TheFocusSelectsTheTextAndEscapeCancels) {
    struct Case {
        const char* what;
        // Strings go to TextInput and edit keys to KeyPress, in the order given.
        std::vector<std::variant<const char*, EditKey>> keys;
        const char* text;
        std::vector<std::string> changes, ends;
        bool focused;
    };
    using K = EditKey;
    // Escape restores "Thunder" and reports that as a change only if the text differed: after
    // "Simba" and a Backspace the changes are "Simba", "Simb", "Thunder". It adds nothing to ends,
    // unlike Return.
    const Case cases[] = {
        {"typing replaces", {"Simba"}, "Simba", {"Simba"}, {}, true},
        {"then goes on", {"Si", "m"}, "Sim", {"Si", "Sim"}, {}, true},
        {"backspace clears", {K::Backspace}, "", {""}, {}, true},
        {"delete clears", {K::Delete}, "", {""}, {}, true},
        {"end appends", {K::End, "!"}, "Thunder!", {"Thunder!"}, {}, true},
        {"right appends", {K::Right, "!"}, "Thunder!", {"Thunder!"}, {}, true},
        {"left puts the caret first", {K::Left, "A"}, "AThunder", {"AThunder"}, {}, true},
        {"home too", {K::Home, K::Delete}, "hunder", {"hunder"}, {}, true},
        {"return keeps it", {K::Return}, "Thunder", {}, {"Thunder"}, false},
        {"escape after typing", {"Simba", K::Backspace, K::Escape}, "Thunder", {"Simba", "Simb", "Thunder"}, {}, false},
        {"escape at once", {K::Escape}, "Thunder", {}, {}, false},
    };
    for (const Case& c : cases) {
        FieldScene f;
        // Set silently, so "Thunder" does not show up among the expected changes.
        f.field->SetTextWithoutNotify("Thunder");
        f.field->Focus();
        EXPECT_TRUE(f.field->AllSelected()) << c.what;
        for (const auto& k : c.keys) {
            if (std::holds_alternative<const char*>(k)) f.ui.TextInput(std::get<const char*>(k));
            else f.ui.KeyPress(std::get<EditKey>(k));
        }
        EXPECT_EQ(f.field->text, c.text) << c.what;
        EXPECT_EQ(f.changes, c.changes) << c.what;
        EXPECT_EQ(f.ends, c.ends) << c.what;
        EXPECT_EQ(f.field->Focused(), c.focused) << c.what;
        EXPECT_EQ(f.ui.WantsTextInput(), c.focused) << c.what;
        EXPECT_FALSE(f.field->AllSelected()) << c.what;
    }
    // An empty field has nothing to select; a second focus selects again.
    FieldScene f;
    f.field->Focus();
    EXPECT_FALSE(f.field->AllSelected());
    f.ui.TextInput("Kiara");
    f.ui.KeyPress(EditKey::Return);
    f.field->Focus();
    EXPECT_TRUE(f.field->AllSelected());
    f.ui.TextInput("Tau");
    EXPECT_EQ(f.field->text, "Tau");
}

TEST(UIInputField, TheSelectionIsDrawnOverTheWholeTextUntilTheFirstKey) {
    FieldScene f;
    f.field->caretBlinkRate = 0;
    f.field->SetTextWithoutNotify("Thunder");
    f.field->UpdateVisuals();
    f.field->Focus();
    f.Frame();
    auto glyphSpan = [&] {
        // The extremes make the first glyph set both edges. Without glyphs the span is negative
        // and the width check below stops the test.
        float left = 1e9f, right = -1e9f;
        for (const UIQuad& q : f.ui.DrawList().quads)
            if (q.texture == UITexture::Glyphs) left = std::min(left, q.corners[0].x), right = std::max(right, q.corners[2].x);
        return std::pair{left, right};
    };
    // The caret is white too, but far narrower than the text, so the width keeps it out of the
    // count.
    auto wideWhiteQuads = [&](float width) {
        int n = 0;
        for (const UIQuad& q : f.ui.DrawList().quads)
            if (q.texture == UITexture::White && q.corners[2].x - q.corners[0].x >= width) ++n;
        return n;
    };
    auto [left, right] = glyphSpan();
    ASSERT_GT(right - left, 20);
    // The field's own background is one wide quad; the selection is the other.
    EXPECT_EQ(wideWhiteQuads(right - left - 4), 2);
    // End drops the selection and leaves the text alone, so the span measured earlier still
    // applies and the background remains as the one wide quad.
    f.ui.KeyPress(EditKey::End);
    f.Frame();
    EXPECT_EQ(wideWhiteQuads(right - left - 4), 1);
}

}  // namespace
}  // namespace wp
