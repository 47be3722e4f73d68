/*
 * Runs marked-up strings through ParseRichText and checks the plain text and the colours it gives.
 * Pieces turns the parser's result into runs of equal colour, so the table of cases can state what
 * a reader would see without naming spans. A separate test looks at the spans themselves, where
 * byte offsets matter.
 */
#include <gtest/gtest.h>

#include "platform/ui/RichText.h"

namespace wp {
namespace {

struct Piece {
    std::string text;
    Color color;
};

// The plain text cut where the colour changes, base colour white.
std::vector<Piece> Pieces(const RichText& r) {
    std::vector<Piece> out;
    for (size_t i = 0; i < r.plain.size(); ++i) {
        Color c = ColorAt(r, i, Color{});
        // Colours are compared exactly, and neighbouring bytes of equal colour join one piece
        // whatever spans they came from. An empty coloured part leaves no piece:
        // "<color=#ff0000></color>ok" gives just "ok" in white.
        if (out.empty() || !(out.back().color == c)) out.push_back({"", c});
        // This adds one byte at a time, so a multibyte character stays whole as long as the colour
        // does not change inside it.
        out.back().text += r.plain[i];
    }
    return out;
}

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kCyan{0, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};

TEST(UIRichText, ColourTagsAndWhatIsLeftAsTyped) {
    struct Case {
        const char* name;
        const char* input;
        std::vector<Piece> expected;
    };
    const Case cases[] = {
        {"no markup", "Upgrade points: 1", {{"Upgrade points: 1", kWhite}}},
        {"headline with cyan name", "New quest\n<color=#00ffffff>Rabbit</color>",
         {{"New quest\n", kWhite}, {"Rabbit", kCyan}}},
        {"six digits", "a<color=#ff0000>b</color>c", {{"a", kWhite}, {"b", kRed}, {"c", kWhite}}},
        {"nested, inner wins then outer resumes", "<color=#ff0000>x<color=#00ffff>y</color>z</color>",
         {{"x", kRed}, {"y", kCyan}, {"z", kRed}}},
        {"colour name", "<color=red>hot</color>", {{"hot", kRed}}},
        {"half-transparent", "<color=#ff000080>a</color>", {{"a", Color{1, 0, 0, 128 / 255.0f}}}},
        {"unknown tag kept", "<b>bold</b>", {{"<b>bold</b>", kWhite}}},
        {"bad hex kept", "<color=#12>x</color>", {{"<color=#12>x</color>", kWhite}}},
        {"not hex kept", "<color=#gg0000>x", {{"<color=#gg0000>x", kWhite}}},
        {"stray close kept", "a</color>b", {{"a</color>b", kWhite}}},
        {"unclosed colours the rest", "a<color=#ff0000>bc", {{"a", kWhite}, {"bc", kRed}}},
        {"lone angle bracket", "3 < 4 and 5 > 2", {{"3 < 4 and 5 > 2", kWhite}}},
        {"unterminated tag", "x <color=#ff0000", {{"x <color=#ff0000", kWhite}}},
        {"empty coloured part", "<color=#ff0000></color>ok", {{"ok", kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichText r = ParseRichText(c.input);
        std::vector<Piece> got = Pieces(r);
        // The loop below indexes both lists by the same i, so a different size has to stop the
        // test here.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.expected[i].text);
            EXPECT_NEAR(got[i].color.r, c.expected[i].color.r, 1e-6f);
            EXPECT_NEAR(got[i].color.g, c.expected[i].color.g, 1e-6f);
            EXPECT_NEAR(got[i].color.b, c.expected[i].color.b, 1e-6f);
            EXPECT_NEAR(got[i].color.a, c.expected[i].color.a, 1e-6f);
        }
    }
}

TEST(UIRichText, MultibyteTextKeepsItsBytes) {
    RichText r = ParseRichText("新任务\n<color=#00ffffff>兔子</color>");
    EXPECT_EQ(r.plain, "新任务\n兔子");
    ASSERT_EQ(r.spans.size(), 1u);
    // The offsets count bytes of the plain text, not characters: three Han characters and a
    // newline take 10 bytes, so the span runs from 10 to 16.
    EXPECT_EQ(r.plain.substr(r.spans[0].begin, r.spans[0].end - r.spans[0].begin), "兔子");
}

}  // namespace
}  // namespace wp
