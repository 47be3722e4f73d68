#include "game/shared/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace game {

namespace {

// Drops trailing zeros of a fixed-point text, and the point if nothing follows it.
void TrimZeros(std::string& s) {
    if (s.find('.') == std::string::npos) return;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
}

}  // namespace

std::string FormatNumber(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0) return "0";  // also -0
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    if (!std::strchr(buf, 'e')) return buf;
    // Too large or too small for %g's plain form: write the rounded value out in full.
    double rounded = std::strtod(buf, nullptr);
    int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    int decimals = exponent >= 6 ? 0 : 6 - exponent;
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    std::string s = buf;
    TrimZeros(s);
    return s;
}

std::string FormatNumber(int value) { return std::to_string(value); }

}  // namespace game
