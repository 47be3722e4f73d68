#pragma once
// The binding entries the generated scenes hand to buttons, sliders and the
// touch kit: one operation by name on the object at a path, with no
// argument, a whole number, or the widget's own value.

#include <string>

#include <nlohmann/json.hpp>

namespace gamecontent {

inline nlohmann::ordered_json Call(const std::string& target, const char* op) {
    return {{"target", target}, {"operation", op}};
}
inline nlohmann::ordered_json CallInt(const std::string& target, const char* op, int arg) {
    return {{"target", target}, {"operation", op}, {"argument", "Int"}, {"intArgument", arg}};
}
inline nlohmann::ordered_json CallValue(const std::string& target, const char* op) {
    return {{"target", target}, {"operation", op}, {"argument", "EventValue"}};
}

}  // namespace gamecontent
