// The one JSON reader: every way a text can be refused gives one line with the
// file, where and what; hand-written readers get the same messages through Node.

#include <gtest/gtest.h>

#include "platform/core/Json.h"

using namespace wp;

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(Json, RefusedTextsSayWhereAndWhy) {
    // Forty members, m0 to m39, each followed by a comma, so the text needs one more member to be
    // valid. The case below closes it with a second "m7", inside the second array element, hence
    // the pointer /1/m7.
    std::string members;  // enough members for the sorted search for repeats
    for (int i = 0; i < 40; ++i) members += "\"m" + std::to_string(i) + "\": 0, ";
    // Syntax errors are placed by line and column, while a bad number or a repeated member is
    // placed by JSON Pointer. In a pointer a slash within a name is written ~1, so the member
    // "b/c" shows as b~1c. For nesting, the column is that of the first bracket too many, the
    // 201st.
    const std::pair<std::string, std::string> cases[] = {
        {"[1, }", "f.json: parse error at line 1, column 5: syntax error while parsing value - unexpected '}'; "
                  "expected '[', '{', or a literal"},
        {"{\"a\": \"\xff\"}", "f.json: parse error at line 1, column 8: syntax error while parsing value - invalid "
                              "string: ill-formed UTF-8 byte; last read: '\"\xff'"},
        {"", "f.json: parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
             "expected '[', '{', or a literal"},
        {R"({"a": [1, {"b/c": [0, 2e400]}]})", "f.json: /a/1/b~1c/1: the number 2e400 is out of range"},
        {"{\"a\": 1,\n \"a\": 2}", "f.json: /a: the member \"a\" is given twice"},
        {"[{}, {" + members + "\"m7\": 1}]", "f.json: /1/m7: the member \"m7\" is given twice"},
        {Repeat("[", 201) + Repeat("]", 201), "f.json: nested deeper than 200 levels at line 1, column 201"},
    };
    for (auto& [text, message] : cases) {
        // The trace is cut to 30 characters because the nested case alone is 402 long.
        SCOPED_TRACE(text.substr(0, 30));
        json::Value v;
        std::string error;
        EXPECT_FALSE(json::Parse(text, "f.json", v, error));
        EXPECT_EQ(error, message);
    }
    json::Value v;
    std::string error;
    // Exactly 200 levels still read, which with the 201 case above pins the limit from both sides.
    EXPECT_TRUE(json::Parse(Repeat("[", 200) + Repeat("]", 200), "f.json", v, error)) << error;
    ASSERT_TRUE(json::Parse(R"({"b": 1, "a": [true, null, "x"]})", "f.json", v, error)) << error;
    EXPECT_EQ(v.dump(), R"({"b":1,"a":[true,null,"x"]})") << "members keep the file's order";
}

// The optional last argument replaces the path in messages. Without it the path itself is shown,
// with its line break escaped so that the message stays on one line.
TEST(Json, LoadNamesTheFileAsGiven) {
    json::Value v;
    std::string error;
    EXPECT_FALSE(json::Load("/nonexistent/a.json", v, error, "content/a.json"));
    EXPECT_EQ(error, "content/a.json: no such file");
    EXPECT_FALSE(json::Load("/nonexistent/a\n.json", v, error));
    EXPECT_EQ(error, "/nonexistent/a\\n.json: the path has a control character in it");
}

// A reader returns its problem as text, and an empty text means success. The lambdas capture
// nothing, so they convert to the plain function pointer that Case stores; the value read is
// dropped here, as only the message is compared.
TEST(Json, EachKindOfValueReadsTheSameEverywhere) {
    auto parse = [](const char* text) { return json::Value::parse(text); };
    struct Case {
        const char* text;
        std::string (*read)(const json::Value&);
        std::string expected;  // "" when it reads
    };
    auto color = [](const json::Value& v) { Color c; return json::ReadColor(v, c); };
    auto integer = [](const json::Value& v) { int i = 0; return json::ReadInt(v, i); };
    auto number = [](const json::Value& v) { float f = 0; return json::ReadFloat(v, f); };
    auto rotation = [](const json::Value& v) { quat q; return json::ReadRotation(v, q); };
    // Some cases sit at an edge. 3.0 is whole and so counts as an integer; -2147483649 is one
    // below the lowest 32-bit integer; 1e39 fits a double but not a float, which ends near 3.4e38.
    // A rotation may be three angles or four quaternion parts, and four zeros have no direction to
    // normalise.
    const Case cases[] = {
        {"\"#FF8000\"", color, ""},
        {"\"#ff800080\"", color, ""},
        {"[1, 0.5, 0]", color, ""},
        {"\"#FF80\"", color, "expected a colour [r, g, b, a] or \"#RRGGBBAA\", got \"#FF80\""},
        {"\"#GG8000\"", color, "expected a colour [r, g, b, a] or \"#RRGGBBAA\", got \"#GG8000\""},
        {"3.0", integer, ""},
        {"3.5", integer, "expected an integer, got 3.5"},
        {"-2147483649", integer, "expected a 32-bit integer, got -2147483649"},
        {"1e39", number, "expected a number in float range, got 1e+39"},
        {"\"1\"", number, "expected a number, got \"1\""},
        {"[0, 90, 0]", rotation, ""},
        {"[0, 0, 0, 0]", rotation, "expected a quaternion of non-zero length, got an array of 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.read(parse(c.text)), c.expected);
    }
    Color c;
    ASSERT_EQ(json::ReadColor(parse("\"#ff800080\""), c), "");
    // Each pair of hex digits is divided by 255, so ff gives 1 and 80 gives 128/255, about 0.502.
    // The fourth pair is the alpha.
    EXPECT_EQ(c, (Color{1, float(0x80) / 255, 0, float(0x80) / 255}));
    // A long string is cut to its first 40 characters, with the dots put inside the closing quote,
    // so one bad value cannot flood a message.
    EXPECT_EQ(json::Describe(json::Value(std::string(50, 'a'))), "\"" + std::string(40, 'a') + "...\"");
}

// Every read below adds to the same Problems object, so the expected lines follow the order of the
// calls. A failed read does not stop the ones after it.
TEST(Json, NodesReportAtTheirPointer) {
    json::Value doc = json::Value::parse(R"({"a": {"n": "x", "list": [1, "two"]}, "extra": 1})");
    json::Problems problems("f.json");
    json::Node root(problems, doc);
    float f = 7;
    int i = 0;
    std::string s;
    // Read treats an absent member as fine: it returns true, adds no problem and leaves f at 7.
    // Need, further down, reports the absence at the parent, /a, since there is no value to point
    // to.
    EXPECT_TRUE(root["a"]["missing"].Read(f)) << "absent: the default stands";
    EXPECT_EQ(f, 7);
    EXPECT_FALSE(root["a"]["n"].Read(f));
    EXPECT_FALSE(root["a"]["list"][1].Read(i));
    EXPECT_FALSE(root["a"]["name"].Need(s));
    EXPECT_FALSE(root["a"].ExpectArray());
    EXPECT_FALSE(root.OnlyMembers({"a"}));
    EXPECT_TRUE(root["a"]["list"][0].Read(i));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(problems.Lines(), (std::vector<std::string>{
                                    "f.json: /a/n: expected a number, got \"x\"",
                                    "f.json: /a/list/1: expected an integer, got \"two\"",
                                    "f.json: /a: expected a member \"name\"",
                                    "f.json: /a: expected an array, got an object",
                                    "f.json: /extra: unknown member (expected a)",
                                }));
    // Five problems are already listed, so 95 of these 200 are kept. The list then holds 100 lines
    // plus one closing line, 101 in all, and grows no further.
    for (int k = 0; k < 200; ++k) problems.Add("", "again");
    EXPECT_EQ(problems.Lines().size(), json::kMaxProblems + 1);
    EXPECT_EQ(problems.Lines().back(), "f.json: more than 100 problems; the rest are not listed");
}

}  // namespace
