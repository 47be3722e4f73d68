#pragma once
// Bindings by name: what a button click or an edit event does when a scene
// file says so. Each binding names a target object and an operation, with a
// fixed argument ("OpenPanel" with 1, "ChangeLanguage" with 5) or with the
// event's own value (a slider's value for "SetSound", an input field's text
// for "SetName"). Calling it calls target->Call(operation, argument).

#include <span>
#include <string>
#include <vector>

#include "platform/core/ComponentType.h"
#include "platform/core/Fields.h"
#include "platform/core/WeakRef.h"

namespace wp {

class Component;
class SceneObject;

enum class BindingArgument { None, Int, Float, String, Bool, EventValue };
std::span<const char* const> EnumNames(BindingArgument);

struct UIBinding {
    // Weak: the target may be destroyed while the widget lives (a copy of an
    // object kept across loads removes itself); it then reads as no target.
    WeakRef<SceneObject> target;
    std::string operation;
    BindingArgument argument = BindingArgument::None;
    int intArgument = 0;
    float floatArgument = 0;
    std::string stringArgument;
    bool boolArgument = false;

    static void Describe(FieldBuilder<UIBinding>& b);
    OpArg Argument(const OpArg& eventValue) const;
};

// Calls every binding in order. A binding without a target or whose target
// has no such operation logs one error naming the widget, the field and the
// entry, and is skipped.
void InvokeBindings(const std::vector<UIBinding>& bindings, const OpArg& eventValue, const Component& owner,
                    const char* field);

// "/Canvas/Panel/Button", for messages.
std::string ObjectPath(const SceneObject* object);

}  // namespace wp
