/*
 * Checks that widget events reach operations on other objects through bindings that hold a target,
 * an operation name and an argument kind. The tests fire events by taps, by typing or by direct
 * calls and compare what a UIRecorder on the target noted, in order. Faulty bindings are checked
 * through captured log lines, and the last test looks the widget types up in the component
 * registry.
 */
#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RegisterUI.h"
#include "platform/ui/Slider.h"
#include "Recorder.h"
#include "UITestScene.h"

namespace wp {
namespace {

using test::UIRecorder;

// The number i matters for BindingArgument::Int; the other kinds used here ignore it.
UIBinding Bind(SceneObject* target, const char* op, BindingArgument kind, int i = 0) {
    UIBinding b;
    b.target = target;
    b.operation = op;
    b.argument = kind;
    b.intArgument = i;
    return b;
}

TEST(UIBindings, ClicksAndEditsCallNamedOperations) {
    test::UITestScene t;
    SceneObject* manager = t.scene.CreateObject("GameController");
    auto* rec = manager->AddComponent<UIRecorder>();

    auto* tab = t.Panel("Tab1", nullptr, {0, 0}, {0, 0}, {50, 50})->AddComponent<Button>();
    tab->onClick = {Bind(manager, "OpenPanel", BindingArgument::Int, 1), Bind(manager, "ChangePos", BindingArgument::None)};
    auto* flag = t.Panel("Flag5", nullptr, {1, 0}, {0, 0}, {50, 50})->AddComponent<Button>();
    flag->onClick = {Bind(manager, "ChangeLanguage", BindingArgument::Int, 5)};
    auto* volume = t.scene.CreateObject("Volume")->AddComponent<Slider>();
    volume->onValueChanged = {Bind(manager, "SetSound", BindingArgument::EventValue)};
    auto* name = t.scene.CreateObject("Name")->AddComponent<InputField>();
    name->onEndEdit = {Bind(manager, "SetName", BindingArgument::EventValue)};
    // Lays out the panels so that the taps below find them at their screen positions.
    t.Frame();

    t.Tap({25, 25});
    // Flag5 is 50 wide and sits against the right edge of the 800-unit screen, so its middle is at
    // x 775.
    t.Tap({775, 25});
    volume->SetValue(0.5f);
    name->Focus();
    name->TypeText("Kiara");
    name->EndEdit();
    // EventValue passes on what the event carries, a number from the slider and a string from the
    // field. The tab's two bindings run in list order.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OpenPanel(1)", "ChangePos()", "ChangeLanguage(5)",
                                                    "SetSound(0.500000)", "SetName(Kiara)"}));
}

TEST(UIBindings, BadBindingsLogAndAreSkipped) {
    test::UITestScene t;
    SceneObject* manager = t.scene.CreateObject("GameController");
    auto* rec = manager->AddComponent<UIRecorder>();
    SceneObject* buttonObject = t.Panel("Start", nullptr, {0.5f, 0.5f}, {0, 0}, {50, 50});
    auto* button = buttonObject->AddComponent<Button>();
    UIBinding noOp = Bind(manager, "", BindingArgument::None);
    // Three bad bindings come before a good one, so the recorded OpenPanel(2) shows that a failure
    // does not stop the rest of the list.
    button->onClick = {Bind(nullptr, "OpenPanel", BindingArgument::Int, 1), Bind(manager, "OpenPanl", BindingArgument::Int, 1),
                       noOp, Bind(manager, "OpenPanel", BindingArgument::Int, 2)};
    LogCapture log;
    button->Click();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"OpenPanel(2)"}));
    std::vector<std::string> errors = log.Errors();
    ASSERT_EQ(errors.size(), 3u);
    // Each line names the widget's path, the event and the binding's place in the list, which is
    // what tells these entries apart.
    EXPECT_EQ(errors[0], "ui: Button on '/Canvas/Start', onClick[0]: no target object");
    EXPECT_EQ(errors[1], "ui: Button on '/Canvas/Start', onClick[1]: object 'GameController' has no operation 'OpenPanl'");
    EXPECT_EQ(errors[2], "ui: Button on '/Canvas/Start', onClick[2]: no operation named");
}

TEST(UIBindings, WidgetsAreRegisteredByName) {
    RegisterUIComponents();
    for (const char* name : {"Canvas", "UIRect", "Image", "Text", "Button", "Slider", "InputField", "RectMask"}) {
        const ComponentType* type = ComponentRegistry::Find(name);
        // Stops the test on a missing name, because the next line reads through the pointer.
        ASSERT_NE(type, nullptr) << name;
        EXPECT_TRUE(type->create) << name;
    }
    const ComponentType* button = ComponentRegistry::Find("Button");
    EXPECT_NE(button->FindField("onClick"), nullptr);
    EXPECT_NE(button->FindField("interactable"), nullptr);  // from Selectable
    EXPECT_NE(ComponentRegistry::Find("Image")->FindField("color"), nullptr);  // from Graphic
    EXPECT_TRUE(Assets::HasLoader("picture"));
    for (const char* name : {"Joystick", "TouchPad", "TouchButton"}) EXPECT_NE(ComponentRegistry::Find(name), nullptr) << name;
}

}  // namespace
}  // namespace wp
