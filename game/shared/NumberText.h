#pragma once
// Numbers written into texts and log lines: a float in its plain decimal form
// with at most 7 significant digits and no exponent (whole values without a
// decimal point: "100", "0.75", "12.7"); an integer as plain decimals.

#include <string>

namespace game {

std::string FormatNumber(float value);
std::string FormatNumber(int value);

}  // namespace game
