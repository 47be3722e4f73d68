/*
 * Runs what a scene file binds to a widget's event. InvokeBindings takes the entries in order,
 * checks that the target and operation exist, gets the value to pass from Argument, and hands both
 * to the target's Call. A failed check is logged, with ObjectPath locating the widget, and the
 * entries after it still run.
 */
#include "platform/ui/Binding.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace wp {

std::span<const char* const> EnumNames(BindingArgument) {
    // In the order of the enumerators, so an entry's index is its enumerator's value: "EventValue"
    // is at 5.
    static const char* const names[] = {"None", "Int", "Float", "String", "Bool", "EventValue"};
    return names;
}

void UIBinding::Describe(FieldBuilder<UIBinding>& b) {
    b.Field("target", &UIBinding::target);
    b.Field("operation", &UIBinding::operation);
    b.Field("argument", &UIBinding::argument);
    // Whatever the operation takes.
    b.Field("intArgument", &UIBinding::intArgument, AnyValue(""));
    b.Field("floatArgument", &UIBinding::floatArgument, AnyValue(""));
    b.Field("stringArgument", &UIBinding::stringArgument);
    b.Field("boolArgument", &UIBinding::boolArgument);
}

OpArg UIBinding::Argument(const OpArg& eventValue) const {
    switch (argument) {
        case BindingArgument::None: return std::monostate{};
        case BindingArgument::Int: return intArgument;
        case BindingArgument::Float: return floatArgument;
        case BindingArgument::String: return stringArgument;
        case BindingArgument::Bool: return boolArgument;
        case BindingArgument::EventValue: return eventValue;
    }
    // Reached only when `argument` holds a number outside the enumerators; the operation then gets
    // no value, as with None.
    return std::monostate{};
}

std::string ObjectPath(const SceneObject* object) {
    if (!object) return "(none)";
    std::string path;
    // Walks from the object up to its root, putting each name in front: "/Button", then
    // "/Panel/Button", then "/Canvas/Panel/Button".
    for (const Transform* t = &object->transform; t; t = t->Parent()) path = "/" + t->Object()->Name() + path;
    return path;
}

void InvokeBindings(const std::vector<UIBinding>& bindings, const OpArg& eventValue, const Component& owner,
                    const char* field) {
    // Copy: an operation may change the widget's own bindings.
    std::vector<UIBinding> list = bindings;
    for (size_t i = 0; i < list.size(); ++i) {
        const UIBinding& b = list[i];
        auto where = [&] {
            return "ui: " + owner.Type().name + " on '" + ObjectPath(owner.Object()) + "', " + field + "[" +
                   std::to_string(i) + "]: ";
        };
        // Looked up at the entry's turn, not before the loop, because an earlier entry's operation
        // may have destroyed this target.
        SceneObject* target = b.target.Get();
        if (!target || target->IsDestroyed()) {
            Log::Error(where() + "no target object");
            continue;
        }
        if (b.operation.empty()) {
            Log::Error(where() + "no operation named");
            continue;
        }
        // One component with the operation is enough. Searching before the call lets the message
        // name the widget and entry at fault.
        bool found = false;
        for (auto& c : target->Components())
            if (c->Type().FindOp(b.operation)) found = true;
        if (!found) {
            Log::Error(where() + "object '" + target->Name() + "' has no operation '" + b.operation + "'");
            continue;
        }
        target->Call(b.operation, b.Argument(eventValue));
    }
}

}  // namespace wp
