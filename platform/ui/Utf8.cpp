/*
 * Converts between UTF-8 bytes and code points. Next is the one place where bytes are checked:
 * Previous, CountCodePoints and Sanitize all step through it, so they agree on where a code point
 * starts and on a bad byte counting as one. Append is the way back and writes the value it is
 * given without those checks.
 */
#include "platform/ui/Utf8.h"

namespace wp::utf8 {

// Needs pos < s.size(), since the first byte is read without a bounds check.
char32_t Next(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(pos);
    if (c < 0x80) {
        ++pos;
        return c;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; min = 0x10000; }
    else { ++pos; return 0xFFFD; }
    if (pos + extra >= s.size()) {  // the sequence is cut short
        ++pos;
        return 0xFFFD;
    }
    for (int i = 1; i <= extra; ++i) {
        unsigned char d = byte(pos + i);
        if ((d & 0xC0) != 0x80) {
            ++pos;
            return 0xFFFD;
        }
        cp = (cp << 6) | (d & 0x3F);
    }
    // Rejects values written with more bytes than needed, such as C0 80 for 0, and the UTF-16
    // surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return 0xFFFD;
    }
    pos += extra + 1;
    return cp;
}

void Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t Previous(std::string_view s, size_t pos) {
    if (pos == 0) return 0;
    size_t p = pos - 1;
    // Walk back over continuation bytes, at most three.
    int steps = 0;
    while (p > 0 && steps < 3 && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80) {
        --p;
        ++steps;
    }
    // Decodes again to test the guess: for "a" followed by a stray 0x80 and pos 2, p is 0 but
    // decoding ends at 1, so the answer is pos - 1.
    size_t check = p;
    Next(s, check);
    return check == pos ? p : pos - 1;
}

size_t CountCodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t pos = 0; pos < s.size(); ++n) Next(s, pos);
    return n;
}

std::string Sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) Append(out, Next(s, pos));
    return out;
}

}  // namespace wp::utf8
