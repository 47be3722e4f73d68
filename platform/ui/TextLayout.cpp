/*
 * Turns a text with its colour spans into positioned glyphs and lines. The plain text is cut at
 * "\n", each paragraph is shaped as a whole, its glyphs are grouped into clusters, and the
 * clusters are packed greedily into lines. Shaping works with paragraph offsets, while the layout
 * stores offsets into the whole plain text, so `paraStart` is added on the way out. Carets and
 * measuring read the finished layout, so they follow the same line breaks as the drawn glyphs.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

#include "platform/ui/FontLibrary.h"
#include "platform/ui/Utf8.h"

namespace wp {
namespace {

// Han, kana, CJK punctuation and full-width forms may break on either side.
bool BreaksAround(char32_t cp) {
    // Hangul syllables (U+AC00 to U+D7A3) lie outside these ranges, so Korean wraps at its spaces
    // like Latin text.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

// `byte` counts from the paragraph's start, not the text's, and `firstGlyph` indexes the shaped
// glyphs, not the layout's.
struct Cluster {
    uint32_t byte;
    float advance;
    size_t firstGlyph, glyphCount;
    bool space;
    bool cjk;
};

}  // namespace

// An offset equal to a line's `byteEnd` stays on that line and gives its width. At a wrap, where
// one line's end is the next one's beginning, the caret therefore shows at the end of the upper
// line. Offsets past the text land at the end of the last line.
vec2 TextLayout::CaretPosition(uint32_t byte) const {
    for (size_t l = 0; l < lines.size(); ++l) {
        const LayoutLine& line = lines[l];
        bool last = l + 1 == lines.size();
        if (byte > line.byteEnd && !last) continue;
        for (size_t i = line.first; i < line.first + line.count; ++i)
            if (glyphs[i].byte >= byte) return {glyphs[i].x, static_cast<float>(l)};
        return {line.width, static_cast<float>(l)};
    }
    return {0, 0};
}

TextLayout LayOutText(const RichText& rich, const TextStyle& style, float wrapWidth) {
    FontLibrary& fonts = FontLibrary::Instance();
    LineMetrics metrics = fonts.Metrics(style.font);
    TextLayout out;
    // Line spacing stretches the distance between baselines but not the ascender, so the first
    // line keeps its place below the top.
    out.lineHeight = metrics.LineHeight() * style.fontSize * style.lineSpacing;
    out.ascender = metrics.ascender * style.fontSize;
    const std::string& plain = rich.plain;

    size_t paraStart = 0;
    for (;;) {
        size_t paraEnd = plain.find('\n', paraStart);
        if (paraEnd == std::string::npos) paraEnd = plain.size();
        std::string_view para(plain.data() + paraStart, paraEnd - paraStart);
        const ShapedText& shaped = fonts.Shape(para, style.language, style.font);
        out.notdefCount += shaped.notdefCount;

        // Group glyphs into clusters (the units a line may break between).
        std::vector<Cluster> clusters;
        for (size_t i = 0; i < shaped.glyphs.size(); ++i) {
            const ShapedGlyph& g = shaped.glyphs[i];
            // Glyphs that share a cluster, such as a letter and its mark, become one unit that no
            // line break can split.
            if (!clusters.empty() && clusters.back().byte == g.cluster) {
                clusters.back().advance += g.advance * style.fontSize;
                ++clusters.back().glyphCount;
                continue;
            }
            size_t at = g.cluster;
            char32_t cp = at < para.size() ? utf8::Next(para, at) : U' ';
            clusters.push_back({g.cluster, g.advance * style.fontSize, i, 1, cp == U' ' || cp == U'\t',
                                BreaksAround(cp)});
        }

        // Greedy line filling.
        size_t lineStart = 0;
        while (true) {
            size_t end = lineStart;
            float width = 0;
            size_t lastBreak = 0;  // cluster index a new line may start at (0: none yet)
            while (end < clusters.size()) {
                const Cluster& c = clusters[end];
                // The small tolerance keeps rounding from wrapping a text laid out at exactly its
                // own width. Spaces fit at any width, so they hang past the edge instead of
                // starting a line.
                bool fits = wrapWidth <= 0 || width + c.advance <= wrapWidth + 1e-3f || c.space;
                bool breakBefore =
                    end > lineStart && !c.space && (c.cjk || clusters[end - 1].cjk || clusters[end - 1].space);
                if (breakBefore) lastBreak = end;
                // The first cluster is taken even when it is too wide. Without this a narrow width
                // would give empty lines for ever.
                if (!fits && end > lineStart) break;
                width += c.advance;
                ++end;
            }
            size_t next = end;
            // Go back to the last allowed break. With letters of 10, a space of 5 and a width of
            // 50, "aaa bbb" overflows at the second b (55), and the line is cut before the first
            // b, at cluster 4. A word with no break in it is cut where it overflowed.
            if (end < clusters.size() && lastBreak > lineStart) next = end = lastBreak;

            LayoutLine line;
            line.first = out.glyphs.size();
            // An empty paragraph has no clusters but still gets a line, with no glyphs and both
            // byte ends equal. So "a\n" has two lines and an empty text has one.
            line.byteBegin = static_cast<uint32_t>(paraStart + (lineStart < clusters.size() ? clusters[lineStart].byte : para.size()));
            line.byteEnd = static_cast<uint32_t>(paraStart + (end < clusters.size() ? clusters[end].byte : para.size()));
            float x = 0, visibleWidth = 0;
            for (size_t ci = lineStart; ci < end; ++ci) {
                const Cluster& c = clusters[ci];
                float gx = x;
                for (size_t gi = c.firstGlyph; gi < c.firstGlyph + c.glyphCount; ++gi) {
                    const ShapedGlyph& g = shaped.glyphs[gi];
                    LayoutGlyph lg;
                    lg.x = gx;
                    lg.offsetX = g.offsetX * style.fontSize;
                    lg.offsetY = g.offsetY * style.fontSize;
                    lg.face = g.face;
                    lg.glyph = g.glyph;
                    lg.byte = static_cast<uint32_t>(paraStart + g.cluster);
                    // Searched from the back, so where spans overlap the later one in the list
                    // gives the colour.
                    for (size_t si = rich.spans.size(); si-- > 0;)
                        if (lg.byte >= rich.spans[si].begin && lg.byte < rich.spans[si].end) {
                            lg.color = rich.spans[si].color;
                            lg.fromMarkup = true;
                            break;
                        }
                    if (!lg.fromMarkup) lg.color = style.color;
                    out.glyphs.push_back(lg);
                    gx += g.advance * style.fontSize;
                }
                x += c.advance;
                if (!c.space) visibleWidth = x;  // trailing spaces do not count for alignment
            }
            line.count = out.glyphs.size() - line.first;
            // Without wrapping, trailing spaces count towards the width.
            line.width = wrapWidth > 0 ? visibleWidth : x;
            out.width = std::max(out.width, line.width);
            out.lines.push_back(line);
            // Spaces at a wrap point are swallowed by the break.
            while (next < clusters.size() && clusters[next].space && wrapWidth > 0 && next > lineStart) ++next;
            if (next >= clusters.size()) break;
            lineStart = next;
        }
        if (paraEnd >= plain.size()) break;
        paraStart = paraEnd + 1;
    }
    return out;
}

// The string becomes plain text without spans, so tags in it are measured as typed. Line spacing
// and font are the `TextStyle` defaults.
vec2 MeasureText(std::string_view text, float fontSize, int language) {
    RichText rich;
    rich.plain = std::string(text);
    TextStyle style;
    style.fontSize = fontSize;
    style.language = language;
    TextLayout l = LayOutText(rich, style, 0);
    return {l.width, l.Height()};
}

}  // namespace wp

