#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/Utf8.h"
#include "UITestScene.h"

namespace wp {
namespace {

// Every fixed text of the game, by language index, with the Chinese suffixes
// that every language shows.
struct LanguageTexts {
    // An index may occur in more than one row: the shared Chinese texts stand in a second row for
    // 0, so they are shaped there with language 0 rather than 5.
    int language;
    std::vector<std::string> texts;
};

const std::vector<LanguageTexts>& FixedTexts() {
    static const std::vector<LanguageTexts> all = {
        {0, {"Upgrade points: ", "Quest\ncompleted!", "New quest", "No more\nquest", "It's War Time", "Play Now!"}},
        {1, {"Puntos de actualización: ", "Búsqueda\ncompletada!", "Nueva búsqueda", "No más\nbúsqueda",
             "Es tiempo de guerra...", "¡Reproducir Ahora!"}},
        {2, {"Точки обновления: ", "Квест\nзавершен!", "Новый квест", "Больше не надо\nКвест",
             "Это военное время...", "Играть Cейчас!"}},
        {3, {"Pontos de atualização: ", "Busca\ncompleta!", "Nova busca", "Não mais\nbusca",
             "É tempo de guerra...", "Jogue Agora!"}},
        {4, {"アップグレードポイント: ", "クエスト\n完了", "新しいクエスト", "もういや\nクエスト",
             "それは戦争の時です...", "今すぐプレー！"}},
        {5, {"升级点: ", "任务\n完成", "新任务", "不再\n寻求", "是战时...", "现在播放！"}},
        {6, {"अपग्रेड अंक: ", "खोज\nपूरा", "नई क्वेस्ट", "अब और नहीं\nखोज", "यह युद्ध का समय है...",
             "अब खेलते हैं!"}},
        {7, {"Punkte aktualisieren: ", "Quest\nabgeschlossen", "Neue quest", "Keine weitere\nquest",
             "Es ist kriegszeit...", "Jetzt spielen!"}},
        {8, {"업그레이드 포인트: ", "퀘스트\n완료", "새로운 퀘스트", "더 이상은 없어\n탐구", "전쟁 시간이야...",
             "지금 플레이!"}},
        {9, {"Yükseltme puanı: ", "Görev\ntamamlandı!", "Yeni görev", "Başka\ngörev kalmadı", "Şimdi Savaş Zamanı",
             "Hemen Oyna!"}},
        {10, {"Points de mise à niveau: ", "Quête\nterminée", "Nouvelle quête", "Plus de\nquête",
              "C'est le temps de la guerre...", "Joue Maintenant!"}},
        {11, {"Punti di aggiornamento: ", "Ricerca\ncompletata", "Nuova ricerca", "Niente più\nricerca",
              "E'tempo di guerra...", "Riproduci Ora!"}},
        // Shown in Chinese in every language: bonus and reward suffixes, service texts.
        {0, {"+120经验", "+24生命", "250 经验", "客服邮箱：", "隐藏", "邮箱检测器已就绪", "更多精彩检测器已就绪",
             "隐私政策检测器已就绪", "注销账号检测器已就绪", "100 / 100", "9-11", "(0/10)", "0/255"}},
    };
    return all;
}

TEST(UIText, EveryFixedTextShapesWithoutMissingGlyphs) {
    FontLibrary& fonts = FontLibrary::Instance();
    for (const LanguageTexts& l : FixedTexts()) {
        for (const std::string& s : l.texts) {
            SCOPED_TRACE("language " + std::to_string(l.language) + ": " + s);
            RichText rich;
            rich.plain = s;
            TextStyle style;
            style.language = l.language;
            // With a width of 0 nothing wraps, so only the newlines in the text make lines:
            // "Quest\ncompleted!" has to give two.
            TextLayout layout = LayOutText(rich, style, 0);
            EXPECT_EQ(layout.notdefCount, 0);
            EXPECT_GT(layout.width, 0);
            size_t lines = 1 + static_cast<size_t>(std::count(s.begin(), s.end(), '\n'));
            EXPECT_EQ(layout.lines.size(), lines);
        }
    }
    (void)fonts;
}

TEST(UIText, ShapingGlyphCounts) {
    struct Case {
        const char* text;
        int language;
        size_t codePoints;
        size_t glyphs;
    };
    const Case cases[] = {
        // Devanagari conjuncts and vowel signs merge: 13 code points, 11 glyphs.
        {"अपग्रेड अंक: ", 6, 13, 11},
        {"Upgrade points: ", 0, 16, 16},
        {"升级点: ", 5, 5, 5},
        {"업그레이드 포인트: ", 8, 11, 11},
        {"Точки обновления: ", 2, 18, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ShapedText& s = FontLibrary::Instance().Shape(c.text, c.language);
        // This checks the table's own string, so a glyph count that differs from it comes from
        // shaping and not from a mistyped text.
        EXPECT_EQ(utf8::CountCodePoints(c.text), c.codePoints);
        EXPECT_EQ(s.glyphs.size(), c.glyphs);
        EXPECT_EQ(s.notdefCount, 0);
    }
}

TEST(UIText, HanCharactersUseTheLanguagesFace) {
    FontLibrary& fonts = FontLibrary::Instance();
    // The same two characters are shaped each time, so only the language can change the face.
    auto faceOf = [&](int language) {
        const ShapedText& s = fonts.Shape("完了", language);
        EXPECT_FALSE(s.glyphs.empty());
        // EXPECT_FALSE does not stop the lambda, and ASSERT macros cannot be used in a function
        // that returns a value, so the empty case is handled here before indexing.
        return s.glyphs.empty() ? std::string() : fonts.FaceName(s.glyphs[0].face);
    };
    EXPECT_NE(faceOf(4).find("NotoSansCJK-Regular.ttc#0"), std::string::npos);  // Japanese
    EXPECT_NE(faceOf(5).find("NotoSansCJK-Regular.ttc#2"), std::string::npos);  // simplified Chinese
    EXPECT_NE(faceOf(8).find("NotoSansCJK-Regular.ttc#1"), std::string::npos);  // Korean
    // Latin stays on Noto Sans, also in a Chinese text.
    const ShapedText& mixed = fonts.Shape("+120经验", 5);
    // The glyphs are four Latin ones for "+120" and two Han ones, so index 0 below is the plus
    // sign and index 4 the first Han character.
    ASSERT_EQ(mixed.glyphs.size(), 6u);
    EXPECT_NE(fonts.FaceName(mixed.glyphs[0].face).find("NotoSans-Regular"), std::string::npos);
    EXPECT_NE(fonts.FaceName(mixed.glyphs[4].face).find("NotoSansCJK"), std::string::npos);
}

TEST(UIText, MissingFontIsLoggedOnceAndTheChainGoesOn) {
    FontLibrary fonts;  // a library of its own, so the shared one keeps its chain
    std::vector<FontSource> chain = FontLibrary::DefaultChain();
    // The missing file goes to the front, so the fonts that can draw the text come after it.
    chain.insert(chain.begin(), {"/nonexistent/fonts/Missing.ttf", 0, false});
    // The capture starts before SetChain, so an error logged while the chain is set is counted as
    // well as one logged while shaping.
    LogCapture log;
    fonts.SetChain(chain);
    EXPECT_EQ(fonts.Shape("Hello").notdefCount, 0);
    EXPECT_EQ(fonts.Shape("Other words").notdefCount, 0);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("/nonexistent/fonts/Missing.ttf"), std::string::npos);

    fonts.SetChain({{"/nonexistent/fonts/Missing.ttf", 0, false}});
    LogCapture none;
    const ShapedText& s = fonts.Shape("abc");
    EXPECT_TRUE(s.glyphs.empty());
    // Without any usable font there are no glyphs, yet each of the three characters still counts
    // as missing.
    EXPECT_EQ(s.notdefCount, 3);
    EXPECT_TRUE(none.Contains("no font of the chain"));
}

// Texts whose numbers change all the time (experience, health) must not pile
// up for as long as the game runs, while a text kept on screen keeps its shape.
TEST(UIText, ShapeCacheLevelsOffAndKeepsTextsInUse) {
    FontLibrary fonts;
    const ShapedText* shown = &fonts.Shape("Level 3");
    size_t most = 0;
    for (int i = 0; i < 10 * int(FontLibrary::kShapeGeneration); ++i) {
        fonts.Shape(std::to_string(i) + " / 20655");
        if (i % 50 == 0) {
            ASSERT_EQ(&fonts.Shape("Level 3"), shown) << "shaped again after " << i << " others";
        }
        most = std::max(most, fonts.ShapedTextCount());
    }
    EXPECT_LE(most, 2 * FontLibrary::kShapeGeneration + 1);
    EXPECT_EQ(fonts.Shape("Level 3").glyphs.size(), 7u);
}

// The mappings of a font file in this process.
int MappingsOf(const std::string& file) {
    std::ifstream maps("/proc/self/maps");
    int n = 0;
    for (std::string line; std::getline(maps, line);)
        if (line.size() >= file.size() && line.compare(line.size() - file.size(), file.size(), file) == 0) ++n;
    return n;
}

// The CJK collection is 19 MB with four faces: each face shaping and drawing
// through its own two mappings of it read the shared tables in again, and
// kept them resident, for every language that was shown.
TEST(UIText, FacesOfOneCollectionShareOneMappingOfItsFile) {
    const std::string file = "NotoSansCJK-Regular.ttc";
    const int before = MappingsOf(file);
    {
        FontLibrary fonts;
        for (int language : {4, 5, 8}) {
            const ShapedText& s = fonts.Shape("\xE6\x96\x87", language);  // 文
            ASSERT_EQ(s.glyphs.size(), 1u);
            EXPECT_TRUE(fonts.Glyph(s.glyphs[0].face, s.glyphs[0].glyph, 20).valid);
        }
        EXPECT_EQ(MappingsOf(file) - before, 1);
    }
    EXPECT_EQ(MappingsOf(file), before) << "let go with the library";
}

// Each language the player picks fills the atlas with glyphs of its own; a
// session that changes language must not keep them all, and a larger atlas,
// to its end. Glyphs that fill it quickly, though, are all in use: it grows.
TEST(UIText, FullAtlasStartsOverWhenFilledSlowlyAndGrowsWhenFilledFast) {
    FontLibrary fonts;
    ASSERT_FALSE(fonts.Shape("W").glyphs.empty());  // loads the first face
    GlyphAtlas& atlas = fonts.Atlas();
    const int firstArea = atlas.Width() * atlas.Height();
    // Large glyphs until the atlas is full once (its generation or size changes); returns the next glyph.
    auto fill = [&](uint32_t from) {
        uint64_t generation = atlas.Generation();
        for (uint32_t g = from; g < from + 2000; ++g) {
            const AtlasGlyph& placed = fonts.Glyph(0, g, 250);
            EXPECT_TRUE(placed.valid || placed.rect.w == 0) << "glyph " << g;
            if (atlas.Generation() != generation || atlas.Width() * atlas.Height() != firstArea) return g + 1;
        }
        ADD_FAILURE() << "2000 large glyphs did not fill the atlas";
        return from;
    };
    // A long session's worth of lookups of glyphs already there.
    const AtlasGlyph& w = fonts.Glyph(0, fonts.Shape("W").glyphs[0].glyph, 20);
    ASSERT_TRUE(w.valid);
    for (uint64_t i = 0; i < FontLibrary::kRefillLookups; ++i) fonts.Glyph(0, fonts.Shape("W").glyphs[0].glyph, 20);
    uint64_t generation = atlas.Generation();
    uint32_t next = fill(1);
    EXPECT_EQ(atlas.Generation(), generation + 1) << "filled slowly: started over";
    EXPECT_EQ(atlas.Width() * atlas.Height(), firstArea) << "and kept its size";
    // Filled again straight away: what is drawn needs the room.
    generation = atlas.Generation();
    fill(next);
    EXPECT_EQ(atlas.Generation(), generation) << "filled fast: kept its glyphs";
    EXPECT_GT(atlas.Width() * atlas.Height(), firstArea) << "and grew";
}

// The literal is split before its last letter because b is a hex digit and would otherwise be read
// as part of the escape. The three escaped bytes are one code point, so one missing glyph is
// expected, not three.
TEST(UIText, CharactersNoFontHasAreCounted) {
    // A private-use code point: no face draws it.
    const ShapedText& s = FontLibrary::Instance().Shape("a\xEE\x80\x80" "b", 0);
    EXPECT_EQ(s.notdefCount, 1);
}

TEST(UIText, MeasuringScalesWithSizeAndBreaksLines) {
    vec2 small = MeasureText("Upgrade points: ", 14);
    vec2 big = MeasureText("Upgrade points: ", 28);
    // The tolerance is far below a pixel, so advances must scale in proportion and not be rounded
    // for each size.
    EXPECT_NEAR(big.x, small.x * 2, 1e-3f);
    EXPECT_NEAR(big.y, small.y * 2, 1e-3f);
    vec2 two = MeasureText("Quest\ncompleted!", 14);
    EXPECT_NEAR(two.y, small.y * 2, 1e-3f);
    // The width is that of the widest line, not the sum of both.
    EXPECT_LT(two.x, small.x);
}

TEST(UIText, WrapsAtSpacesAndBetweenHanCharacters) {
    RichText latin;
    latin.plain = "Points de mise à niveau: ";
    TextStyle style;
    style.fontSize = 20;
    float full = LayOutText(latin, style, 0).width;
    float word = MeasureText("Points de", 20).x;
    // One unit more than "Points de" needs leaves no room for the next word, which forces the
    // break there.
    TextLayout wrapped = LayOutText(latin, style, word + 1);
    ASSERT_GE(wrapped.lines.size(), 2u);
    EXPECT_LE(wrapped.width, word + 1);
    // The space at the break belongs to the first line's byte range, although the width above
    // stays within the limit.
    EXPECT_EQ(latin.plain.substr(wrapped.lines[0].byteBegin, wrapped.lines[0].byteEnd - wrapped.lines[0].byteBegin),
              "Points de ");
    EXPECT_GT(full, word);

    RichText han;
    han.plain = "现在播放现在播放";
    style.language = 5;
    TextLayout h = LayOutText(han, style, 20 * 3.5f);  // room for three characters per line
    // Each character is 20 wide at this size, so 70 holds three, and eight characters split into
    // 3, 3 and 2.
    ASSERT_EQ(h.lines.size(), 3u);
    EXPECT_EQ(h.lines[0].count, 3u);

    // A word longer than the line is cut inside rather than overflowing.
    RichText longWord;
    longWord.plain = "abcdefghijklmnop";
    style.language = 0;
    TextLayout l = LayOutText(longWord, style, 40);
    EXPECT_GT(l.lines.size(), 1u);
    EXPECT_LE(l.width, 40.001f);
}

TEST(UIText, TextComponentDrawsColouredGlyphsIntoTheAtlas) {
    test::UITestScene t;
    SceneObject* label = t.Widget("Noti", nullptr, {0.5f, 0.5f}, {0, 0}, {300, 100});
    auto* text = label->AddComponent<Text>();
    text->text = "New quest\n<color=#00ffffff>Rabbit</color>";
    text->alignment = TextAnchor::MiddleCenter;
    text->fontSize = 20;
    // The tag below gives full alpha, but its glyphs are expected at 0.5 too, so the component's
    // alpha has to reach tagged text.
    text->color = {1, 1, 1, 0.5f};
    t.Frame();

    const UIDrawList& list = t.ui.DrawList();
    GlyphAtlas& atlas = FontLibrary::Instance().Atlas();
    int cyan = 0, white = 0;
    for (const UIQuad& q : list.quads) {
        ASSERT_EQ(q.texture, UITexture::Glyphs);
        EXPECT_GE(q.uvMin.x, 0);
        EXPECT_LE(q.uvMax.x, 1);
        EXPECT_LE(q.uvMax.y, 1);
        if (q.color == Color{0, 1, 1, 0.5f}) ++cyan;
        else if (q.color == Color{1, 1, 1, 0.5f}) ++white;
    }
    EXPECT_EQ(cyan, 6);   // R a b b i t
    EXPECT_EQ(white, 8);  // "New quest" without its space
    EXPECT_TRUE(atlas.Dirty());
    // Centred: the block's middle is the rectangle's middle (within a line's rounding).
    float minY = 1e9f, maxY = -1e9f;
    for (const UIQuad& q : list.quads) {
        minY = std::min(minY, q.corners[0].y);
        maxY = std::max(maxY, q.corners[2].y);
    }
    // The extent comes from the glyph quads and not from the line boxes, hence the wide tolerance.
    EXPECT_NEAR((minY + maxY) * 0.5f, 300, 8);
}

TEST(UIText, AtlasGrowsWithoutMovingGlyphs) {
    GlyphAtlas atlas(16, 16, 64);
    std::vector<uint8_t> pixels(10 * 10, 200);
    AtlasRect first;
    ASSERT_TRUE(atlas.Add(10, 10, pixels.data(), 10, first));
    std::vector<AtlasRect> more;
    for (int i = 0; i < 12; ++i) {
        AtlasRect r;
        ASSERT_TRUE(atlas.Add(10, 10, pixels.data(), 10, r));
        more.push_back(r);
    }
    EXPECT_GT(atlas.Width() * atlas.Height(), 16 * 16);
    // The first glyph's pixels are still where it was put.
    EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(first.y) * atlas.Width() + first.x], 200);
    EXPECT_EQ(atlas.Pixels()[static_cast<size_t>(first.y + 9) * atlas.Width() + first.x + 9], 200);
    // Nothing overlaps.
    more.push_back(first);
    for (size_t a = 0; a < more.size(); ++a)
        for (size_t b = a + 1; b < more.size(); ++b) {
            bool apart = more[a].x + more[a].w <= more[b].x || more[b].x + more[b].w <= more[a].x ||
                         more[a].y + more[a].h <= more[b].y || more[b].y + more[b].h <= more[a].y;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    // Past the largest size it says so instead of writing out of bounds.
    AtlasRect r;
    bool ok = true;
    for (int i = 0; i < 100 && ok; ++i) ok = atlas.Add(10, 10, pixels.data(), 10, r);
    EXPECT_FALSE(ok);
    atlas.ClearDirty();
    atlas.Clear();
    EXPECT_TRUE(atlas.Dirty());
    EXPECT_EQ(atlas.Width(), 16) << "back to the size it was made with";
    EXPECT_EQ(atlas.Height(), 16);
    EXPECT_TRUE(atlas.Add(10, 10, pixels.data(), 10, r));
    // Told not to grow, a full atlas says so and stays as it is.
    EXPECT_FALSE(atlas.Add(10, 10, pixels.data(), 10, r, false));
    EXPECT_EQ(atlas.Width() * atlas.Height(), 16 * 16);
}

}  // namespace
}  // namespace wp
