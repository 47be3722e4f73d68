#pragma once
// UTF-8 helpers for texts and the input field. Invalid bytes decode as
// U+FFFD one byte at a time, so a broken string never stalls a loop.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wp::utf8 {

// Decodes the code point at `pos` and moves `pos` past it.
char32_t Next(std::string_view s, size_t& pos);
void Append(std::string& out, char32_t cp);
// Byte offset of the start of the code point before `pos` (0 at the start).
size_t Previous(std::string_view s, size_t pos);
size_t CountCodePoints(std::string_view s);
// `s` with every invalid sequence replaced by U+FFFD.
std::string Sanitize(std::string_view s);

}  // namespace wp::utf8
