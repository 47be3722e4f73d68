/*
 * Splits marked-up text into plain text and colour spans, and looks colours up again by byte
 * position. "a<color=red>b<color=blue>c</color></color>" gives "abc" with red over bytes 1-2 and
 * blue over byte 2, so ColorAt answers blue for byte 2 and red for byte 1.
 */
#include "platform/ui/RichText.h"

#include <utility>

namespace wp {
namespace {

struct Named {
    const char* name;
    Color color;
};
constexpr Named kNamed[] = {
    {"white", {1, 1, 1, 1}},   {"black", {0, 0, 0, 1}},       {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}}, {"lime", {0, 1, 0, 1}},       {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},  {"cyan", {0, 1, 1, 1}},        {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.647f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
};

}  // namespace

bool ParseColor(std::string_view v, Color& out) {
    if (!v.empty() && v.front() == '#') return ParseHexColor(v, out);
    // Names must match exactly, lower case included.
    for (const Named& n : kNamed)
        if (v == n.name) {
            out = n.color;
            return true;
        }
    return false;
}

RichText ParseRichText(std::string_view text) {
    RichText rich;
    rich.plain.reserve(text.size());
    // Open tags: index into spans, whose end is filled in when it closes.
    std::vector<size_t> open;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                std::string_view tag = text.substr(i + 1, close - i - 1);
                Color c;
                if (tag.substr(0, 6) == "color=" && ParseColor(tag.substr(6), c)) {
                    open.push_back(rich.spans.size());
                    // The end stays npos until the matching close tag, or the end of the text,
                    // fills it in.
                    rich.spans.push_back({rich.plain.size(), std::string_view::npos, c});
                    i = close + 1;
                    continue;
                }
                if (tag == "/color" && !open.empty()) {
                    rich.spans[open.back()].end = rich.plain.size();
                    open.pop_back();
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only this one character is kept and the scan goes on right behind it, so in
        // "<<color=red>x" the first '<' stays as text and the tag after it still works.
        rich.plain += text[i];
        ++i;
    }
    // This must come before the empty spans are dropped: `open` holds indexes into spans, and
    // erasing would shift them.
    for (size_t s : open) rich.spans[s].end = rich.plain.size();
    // Drop empty spans (such as "<color=#fff000></color>"): they colour nothing.
    std::erase_if(rich.spans, [](const ColorSpan& s) { return s.begin >= s.end; });
    return rich;
}

Color ColorAt(const RichText& rich, size_t at, Color base) {
    // Spans are stored in order of their opening tag, so the last one that
    // covers `at` is the innermost.
    for (size_t i = rich.spans.size(); i-- > 0;) {
        const ColorSpan& s = rich.spans[i];
        if (at >= s.begin && at < s.end) return s.color;
    }
    return base;
}

}  // namespace wp
