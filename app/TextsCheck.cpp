/*
 * Checks the game's translated texts and reports each distinct problem on a line of its own.
 * CheckGameTexts loads the scenes, templates, names and text tables and hands them to a TextWalk,
 * which compares each translation with its English entry and shapes every string to find
 * characters without a glyph. The texts that code produces go through the same checks. PlayedScene
 * then takes one scene at a time, expands its templates and looks for texts no Localizer writes
 * and for quest names missing from the names table. All steps add to one problem list, which is
 * printed without repeats at the end.
 */
#include "app/TextsCheck.h"

#include "app/TextsCheckFit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "game/frontend/Loc.h"
#include "game/frontend/Localizer.h"
#include "game/progression/LevelCurve.h"
#include "game/progression/QuestManager.h"
#include "platform/core/Json.h"
#include "platform/scene/Loader.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Utf8.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Json = wp::json::Value;

// One bit per language, so Lang(3) is 8. The type has sixteen bits, so a language index must stay
// below 16.
constexpr uint16_t Lang(int i) {
    return uint16_t(1u << i);
}
// These indexes are positions in the per-language arrays, as Translation tests them against the
// entry number. Reordering the languages means changing them here too.
constexpr uint16_t kSpanish = Lang(1), kPortuguese = Lang(3), kGerman = Lang(7), kTurkish = Lang(9),
                   kFrench = Lang(10), kItalian = Lang(11);
// Languages written in another script than English's: a Latin word in them is English left behind.
constexpr uint16_t kOtherScripts = Lang(2) | Lang(4) | Lang(5) | Lang(6) | Lang(8);

// Words a translation rightly shares with English, and the languages that share them.
struct SharedWord {
    // Compared with the whole English text, not with a word inside it.
    std::string_view word;
    uint16_t languages;
};
// A row excuses a text only in the languages it lists: "Wolf" may stay in German but is reported
// in French.
constexpr SharedWord kSharedWords[] = {
    {"Ultra", kSpanish | kPortuguese | kGerman | kTurkish | kFrench | kItalian},
    {"Volume", kPortuguese | kFrench | kItalian},
    {"Zebra", kPortuguese | kGerman | kTurkish | kItalian},
    {"Wolf", kGerman},
    {"Lion", kFrench},
    {"Crocodile", kFrench},
};
// Keys and buttons as their caps say them, kept in any script (and any word in capitals: WASD, LB, OK).
constexpr std::string_view kKeyNames[] = {"Shift",  "Tab", "Esc",  "Space", "Enter",
                                          "Return", "Alt", "Ctrl", "Start", "Back"};

// The first row with the word decides, so a word needs all its languages in a single row. For
// "Volume" the answer is true in language 3 and false in language 7.
bool Shared(const std::string& english, int language) {
    for (const SharedWord& w : kSharedWords)
        if (w.word == english) return (w.languages & Lang(language)) != 0;
    return false;
}

// Looks at plain ASCII letters only. The bytes of a multi-byte UTF-8 character never match, so
// text in another script holds no Latin letters, and an accented letter ends a word.
bool IsLatin(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool HasLatin(std::string_view s) {
    return std::any_of(s.begin(), s.end(), IsLatin);
}

// Case matters: "Shift" and "WASD" count as keys, "shift" does not.
bool KeyName(std::string_view word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) ||
           std::find(std::begin(kKeyNames), std::end(kKeyNames), word) != std::end(kKeyNames);
}

// The first Latin word of two letters or more that is not a key's name, or "";
// markup tags and {slots} are not words.
std::string LatinWord(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        if (s[i] == '<' || s[i] == '{') {
            // A tag or slot that is never closed swallows the rest of the text. In "<b>OK</b> go"
            // the tags are skipped, OK passes as a key, and "go" is returned.
            const size_t close = s.find(s[i] == '<' ? '>' : '}', i);
            i = close == std::string_view::npos ? s.size() : close + 1;
            continue;
        }
        if (!IsLatin(s[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < s.size() && IsLatin(s[end])) ++end;
        const std::string_view word = s.substr(i, end - i);
        // Single letters are let through, so a button such as "x" is not taken for a leftover
        // word.
        if (word.size() >= 2 && !KeyName(word)) return std::string(word);
        i = end;
    }
    return "";
}

// What every language must carry over unchanged: numbers, markup tags,
// {name} and %d slots, and line breaks ("//" or a line feed).
std::vector<std::string> Placeholders(std::string_view s) {
    // Walks the text once and collects each item as a token. "Kill 3 {name}//now" gives "//", "3"
    // and "{name}".
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t end = i + 1;
        // A run of digits is one token, and separators are not kept: "1,000" and "1.000" both give
        // "000" and "1", so languages may punctuate numbers in their own way.
        if (IsDigit(s[i])) {
            while (end < s.size() && IsDigit(s[end])) ++end;
        } else if (s[i] == '{' || s[i] == '<') {
            end = s.find(s[i] == '{' ? '}' : '>', i);
            end = end == std::string_view::npos ? s.size() : end + 1;
        } else if (s[i] == '%' && i + 1 < s.size() && IsLatin(s[i + 1])) {
            // Takes the sign and one letter. A percent sign before a space, as in "50% of", is not
            // a slot.
            end = i + 2;
        } else if (s.substr(i, 2) == "//") {
            end = i + 2;
        } else if (s[i] != '\n') {
            ++i;
            continue;
        }
        // A line feed is stored as "//", so a translation may use either form of line break.
        out.emplace_back(s[i] == '\n' ? "//" : s.substr(i, end - i));
        i = end;
    }
    // Sorted because languages order their sentences differently: the same items must be there the
    // same number of times, but in any order.
    std::sort(out.begin(), out.end());
    return out;
}

// Makes a list readable in a message, with "none" for an empty one.
std::string Joined(const std::vector<std::string>& list) {
    std::string s;
    for (const std::string& p : list) s += (s.empty() ? "" : " ") + p;
    return s.empty() ? "none" : s;
}

// How a per-language array is read: texts are translated, names may stay as they are.
enum class Kind { Text, Name };

class TextWalk {
public:
    std::vector<std::string> problems;
    // Counts the strings handed to Shape; CheckGameTexts takes the difference to tell content from
    // code.
    int texts = 0;

    // `text` as shown in `language` (-1: the font library's own).
    void Shape(const std::string& text, int language, const std::string& where) {
        ++texts;
        const std::string shown = game::WithLineBreaks(text);
        // A set, so a character missing many times in one text is named once, in code point order.
        std::set<char32_t> missing;
        size_t start = 0;
        // One paragraph at a time, as texts are laid out.
        while (start <= shown.size()) {
            // The last line has no line feed and ends at the end of the text; start then moves
            // past the size and the loop stops.
            size_t end = shown.find('\n', start);
            if (end == std::string::npos) end = shown.size();
            std::string_view line(shown.data() + start, end - start);
            const wp::ShapedText& shaped = wp::FontLibrary::Instance().Shape(line, language);
            if (shaped.notdefCount > 0)
                for (const wp::ShapedGlyph& g : shaped.glyphs)
                    if (g.glyph == 0) {
                        // The cluster is the byte offset in this line where the glyph's character
                        // begins, so the character is decoded from there. Glyph 0 is the one a
                        // font uses when it lacks a character.
                        size_t pos = g.cluster;
                        missing.insert(wp::utf8::Next(line, pos));
                    }
            start = end + 1;
        }
        if (missing.empty()) return;
        std::string chars;
        for (char32_t c : missing) {
            // Room for the separator, "U+", eight hex digits and the closing zero.
            char code[16];
            std::snprintf(code, sizeof code, "%sU+%04X", chars.empty() ? "" : ", ", unsigned(c));
            chars += code;
        }
        problems.push_back(where + ": \"" + text + "\" has characters no font can draw (" + chars + ")");
    }

    // Entry `i` of a text against its English entry 0.
    void Translation(const std::string& english, const std::string& text, int i, const std::string& where) {
        const std::string lang = LanguageName(i);
        // An empty text is reported for English too, and ends the checks since there is nothing to
        // compare.
        if (text.empty()) {
            problems.push_back(where + ": the " + lang + " text is empty; the player would see nothing");
            return;
        }
        if (i == 0) return;
        // A text equal to the English one is accepted when it has no real word in it, such as
        // "100" or "OK", or when the shared words allow it. The two tests are chained so that a
        // text left in English gives one message, not two.
        if (text == english && !LatinWord(english).empty() && !Shared(english, i))
            problems.push_back(where + ": \"" + text + "\" is English, not " + lang);
        else if ((kOtherScripts & Lang(i)) != 0 && !LatinWord(text).empty())
            problems.push_back(where + ": \"" + text + "\" keeps the English word \"" + LatinWord(text) +
                               "\" in " + lang);
        // Done whatever the language tests found: "Level 6" against English "Level 5" is reported
        // because 6 and 5 differ.
        const std::vector<std::string> want = Placeholders(english), got = Placeholders(text);
        if (want != got)
            problems.push_back(where + ": \"" + text + "\" carries " + Joined(got) + " where English \"" +
                               english + "\" carries " + Joined(want) +
                               " (numbers, markup, slots and line breaks must match)");
    }

    // A per-language array: twelve strings, entry i shown in language i.
    void Languages(const Json& v, const std::string& where, Kind kind = Kind::Text) {
        // The position of an entry is its language, so an array of another length cannot be read
        // at all and is dropped after one message.
        if (!v.is_array() || v.size() != game::kLanguages) {
            problems.push_back(where + ": expected an array of " + std::to_string(game::kLanguages) +
                               " strings, got " + wp::json::Describe(v));
            return;
        }
        // A first entry that is not a string counts as empty, so the loop can still report it and
        // look at the others.
        const std::string english = v[0].is_string() ? v[0].get<std::string>() : "";
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_string()) {
                problems.push_back(where + "/" + std::to_string(i) + ": expected a string, got " +
                                   wp::json::Describe(v[i]));
                // One bad entry does not stop the rest from being checked.
                continue;
            }
            const std::string at = where + "/" + std::to_string(i);
            const std::string& text = v[i].get_ref<const std::string&>();
            // Names skip the comparison with English, as they may stay the same, but must not be
            // empty. Both kinds are shaped.
            if (kind == Kind::Text)
                Translation(english, text, int(i), at);
            else if (text.empty())
                problems.push_back(at + ": the " + std::string(LanguageName(int(i))) + " name is empty");
            Shape(text, int(i), at);
        }
    }

    // Visits the components, then each child in turn, and lengthens the location with every step
    // so that a message points at the exact place in the file.
    void Object(const Json& o, const std::string& where) {
        if (!o.is_object()) return;
        // The document is const, so [] cannot add a missing key; contains has to be asked first,
        // here and in the checks below.
        if (o.contains("components") && o["components"].is_array())
            for (size_t i = 0; i < o["components"].size(); ++i)
                Component(o["components"][i], where + "/components/" + std::to_string(i));
        if (o.contains("children") && o["children"].is_array())
            for (size_t i = 0; i < o["children"].size(); ++i)
                Object(o["children"][i], where + "/children/" + std::to_string(i));
    }

    // Looks only at the component types that hold texts; others pass without a message.
    void Component(const Json& c, const std::string& where) {
        if (!c.is_object()) return;
        const std::string type = c.value("$type", "");
        if (type == "Text" && c.contains("text") && c["text"].is_string()) {
            // Without a whole number as its language, a Text is shaped with -1, the font library's
            // own.
            int language =
                c.contains("language") && c["language"].is_number_integer() ? c["language"].get<int>() : -1;
            Shape(c["text"].get<std::string>(), language, where + "/text");
        } else if (type == "Localizer" && c.contains("objects") && c["objects"].is_array()) {
            for (size_t i = 0; i < c["objects"].size(); ++i) {
                const Json& rec = c["objects"][i];
                const std::string at = where + "/objects/" + std::to_string(i) + "/strings";
                // A record without strings is passed on as null, so Languages reports it instead
                // of letting it slip by.
                if (rec.is_object()) Languages(rec.contains("strings") ? rec["strings"] : Json(), at);
            }
        } else if (type == "MainMenu") {
            if (c.contains("playerNames")) Languages(c["playerNames"], where + "/playerNames", Kind::Name);
            // Flags may be left out, but when present there must be one for each language.
            if (c.contains("flags") && (!c["flags"].is_array() || c["flags"].size() != game::kLanguages))
                problems.push_back(where + "/flags: expected " + std::to_string(game::kLanguages) +
                                   " flag pictures, got " + wp::json::Describe(c["flags"]));
        }
    }

    // The texts the game's code writes from tables of its own.
    void CodeTexts() {
        game::QuestManager quests;
        // Calls the function once per language and puts the results in an array, so that texts
        // made by code meet the same checks as those in files.
        auto table = [&](const std::string& where, auto text) {
            Json v = Json::array();
            for (int i = 0; i < game::kLanguages; ++i) v.push_back(text(i));
            Languages(v, where);
        };
        table("game/progression: the upgrade points label", [](int i) { return game::PointsLabel(i); });
        table("game/progression: the quest headline \"completed\"", [&](int i) {
            // The headline methods take no language argument, so it is set on the shared quests
            // object before each call.
            quests.language = i;
            return quests.Completed();
        });
        table("game/progression: the quest headline \"new quest\"", [&](int i) {
            quests.language = i;
            return quests.NewQuest();
        });
        table("game/progression: the quest headline \"no more quests\"", [&](int i) {
            quests.language = i;
            return quests.NoMore();
        });
    }
};

bool Load(const fs::path& file, Json& doc) {
    std::string error;
    // Unreadable files are the content check's to report.
    return wp::json::Load(file.string(), doc, error);
}

// The first names of names.json's records in `list`.
std::set<std::string> NameKeys(const Json& names, const char* list) {
    // Entry 0 is the English name, which is what a quest's progressName is looked up by. Records
    // of another shape are skipped, and a missing list gives an empty set.
    std::set<std::string> keys;
    if (names.is_object() && names.contains(list) && names[list].is_array())
        for (const Json& rec : names[list])
            if (rec.is_object() && rec.contains("values") && rec["values"].is_array() &&
                !rec["values"].empty() && rec["values"][0].is_string())
                keys.insert(rec["values"][0].get<std::string>());
    return keys;
}

// A scene the player meets: every Text that shows letters must be one its
// Localizer writes (else it reads English in every language), and every
// quest's name must be in the names table (else the panel says "ERROR").
class PlayedScene {
public:
    PlayedScene(const fs::path& root, std::string file, std::vector<std::string>& problems)
        : root_(root), file_(std::move(file)), problems_(problems) {}

    void Walk(const Json& doc, const Json& names) {
        // Both sets must be filled before the walk, because Quests looks names up as it meets
        // them.
        creatures_ = NameKeys(names, "creatures");
        collects_ = NameKeys(names, "collects");
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return;
        for (size_t i = 0; i < doc["objects"].size(); ++i)
            Object(doc["objects"][i], "", file_ + ": /objects/" + std::to_string(i));
        // Runs after the whole scene is read, since a Localizer may stand later in the file than
        // the texts it writes. Texts without Latin letters, such as "100", need no Localizer.
        for (const auto& [path, text] : texts_)
            if (!written_.count(path) && HasLatin(text.text))
                problems_.push_back(text.where + ": \"" + text.text +
                                    "\" reads the same in every language: no Localizer of the scene writes " +
                                    path);
    }

private:
    // A text as the scene last sets it, and the place to name in a message.
    struct Shown {
        std::string text, where;
    };

    void Object(const Json& o, const std::string& parent, const std::string& where) {
        if (!o.is_object()) return;
        // Paths are built as scene files write references, for example "/Canvas/Title", so they
        // can be matched with what a Localizer names.
        const std::string path = parent + "/" + o.value("name", "");
        // The template goes first, so that components and children given on the instance replace
        // texts found at the same path.
        if (o.contains("template") && o["template"].is_string()) Template(o, path);
        Components(o, path, where);
        Children(o, path, where);
    }

    // A template's own objects under the instance's path, then the instance's overrides.
    void Template(const Json& o, const std::string& path) {
        // The reference is relative to the content root and has no extension: "ui/Button" is read
        // from ui/Button.json.
        const std::string rel = o["template"].get<std::string>() + ".json";
        Json t;
        if (!Load(root_ / rel, t) || !t.is_object()) return;
        const std::string where = root_.string() + "/" + rel + ": ";
        // The template's contents are filed under the instance's path, and its root's own name is
        // not used. Templates nested among its children are expanded the same way through Object.
        Components(t, path, where);
        Children(t, path, where);
        if (!o.contains("overrides") || !o["overrides"].is_array()) return;
        for (size_t i = 0; i < o["overrides"].size(); ++i) {
            const Json& ov = o["overrides"][i];
            // Only overrides that give a Text a new string matter here; the rest are passed over.
            if (!ov.is_object() || ov.value("$type", "") != "Text" || !ov.contains("text") ||
                !ov["text"].is_string())
                continue;
            const std::string rel2 = ov.value("$object", "");
            // An empty "$object" means the root of the instance. With path "/Menu/Play" and
            // "Label" the key is "/Menu/Play/Label:Text", and the override takes the place of the
            // template's text.
            const std::string at = path + (rel2.empty() ? "" : "/" + rel2) + ":Text";
            texts_[at] = {ov["text"].get<std::string>(), file_ + ": overrides/" + std::to_string(i)};
        }
    }

    void Children(const Json& o, const std::string& path, const std::string& where) {
        if (o.contains("children") && o["children"].is_array())
            for (size_t i = 0; i < o["children"].size(); ++i)
                Object(o["children"][i], path, where + "/children/" + std::to_string(i));
    }

    void Components(const Json& o, const std::string& path, const std::string& where) {
        if (!o.contains("components") || !o["components"].is_array()) return;
        for (size_t i = 0; i < o["components"].size(); ++i) {
            const Json& c = o["components"][i];
            const std::string at = where + "/components/" + std::to_string(i);
            const std::string type = c.is_object() ? c.value("$type", "") : "";
            if (type == "Text" && c.contains("text") && c["text"].is_string())
                texts_[path + ":Text"] = {c["text"].get<std::string>(), at + "/text"};
            else if (type == "Localizer" && c.contains("objects") && c["objects"].is_array()) {
                // Each "txt" is a reference such as "/Canvas/Title:Text", the same form as the
                // keys of texts_.
                for (const Json& rec : c["objects"])
                    if (rec.is_object() && rec.contains("txt") && rec["txt"].is_string())
                        written_.insert(rec["txt"]);
            } else if (type == "QuestManager" && c.contains("quests") && c["quests"].is_array())
                Quests(c["quests"], at + "/quests");
        }
    }

    void Quests(const Json& quests, const std::string& where) {
        for (size_t i = 0; i < quests.size(); ++i) {
            const Json& q = quests[i];
            if (!q.is_object() || !q.contains("progressName") || !q["progressName"].is_string()) continue;
            const std::string name = q["progressName"];
            // A quest may count creatures or things to collect, so being in either list is enough.
            if (!creatures_.count(name) && !collects_.count(name))
                problems_.push_back(where + "/" + std::to_string(i) + "/progressName: quest name \"" + name +
                                    "\" is not in " + root_.string() +
                                    "/names.json; the quest panel would show \"ERROR\"");
        }
    }

    fs::path root_;
    std::string file_;
    // Refers to the caller's list, which must outlive this object.
    std::vector<std::string>& problems_;
    std::set<std::string> creatures_, collects_;
    std::map<std::string, Shown> texts_;  // by "/path/of/object:Text"
    // The references that Localizers of this scene write, gathered during the walk and compared at
    // its end.
    std::set<std::string> written_;
};

void PlayedScenes(const std::string& contentRoot, const Json& names, std::vector<std::string>& problems) {
    for (const std::string& rel : PlayedSceneFiles(contentRoot)) {
        Json doc;
        // Each scene gets a fresh PlayedScene, so a Localizer in one scene does not excuse a text
        // in another.
        if (Load(fs::path(contentRoot) / rel, doc))
            PlayedScene(contentRoot, contentRoot + "/" + rel, problems).Walk(doc, names);
    }
}

}  // namespace

// Returns the number of distinct problem lines, 0 when nothing was found. The problems go to the
// report first and the summary line last.
int CheckGameTexts(const std::string& contentRoot, std::ostream& report) {
    TextWalk walk;
    const fs::path root(contentRoot);
    auto scenesIn = [&](const char* folder, bool deep) {
        for (const std::string& s : wp::scenefile::JsonFilesIn(root / folder, deep)) {
            Json doc;
            const std::string where = contentRoot + "/" + folder + "/" + s + ": ";
            if (!Load(root / folder / s, doc)) continue;
            // A document with an "objects" array is read as a scene; any other is taken as a
            // single object, which is how a template is laid out.
            if (doc.is_object() && doc.contains("objects") && doc["objects"].is_array()) {
                for (size_t i = 0; i < doc["objects"].size(); ++i)
                    walk.Object(doc["objects"][i], where + "/objects/" + std::to_string(i));
            } else {
                walk.Object(doc, where);
            }
        }
    };
    scenesIn("scenes", false);
    scenesIn("templates", true);

    // Stays without records when the file cannot be read. PlayedScenes below still gets it, and
    // then finds no quest name in it.
    Json names;
    if (Load(root / "names.json", names) && names.is_object())
        for (const char* list : {"creatures", "collects"})
            if (names.contains(list) && names[list].is_array())
                for (size_t i = 0; i < names[list].size(); ++i)
                    if (names[list][i].is_object() && names[list][i].contains("values"))
                        walk.Languages(names[list][i]["values"], contentRoot + "/names.json: /" + list + "/" +
                                                                     std::to_string(i) + "/values");
    for (const std::string& t : wp::scenefile::JsonFilesIn(root / "texts", false)) {
        Json doc;
        const std::string where = contentRoot + "/texts/" + t + ": ";
        if (!Load(root / "texts" / t, doc) || !doc.is_object()) continue;
        if (doc.contains("texts") && doc["texts"].is_object())
            for (auto it = doc["texts"].begin(); it != doc["texts"].end(); ++it)
                walk.Languages(it.value(), where + "/texts/" + it.key());
        if (doc.contains("companionNames"))
            walk.Languages(doc["companionNames"], where + "/companionNames", Kind::Name);
    }
    // Must be taken before CodeTexts runs, which adds to the same counter. With 900 here and 948
    // afterwards, the summary says 900 and 48.
    const int contentTexts = walk.texts;
    walk.CodeTexts();
    PlayedScenes(contentRoot, names, walk.problems);
    TextFitProblems(contentRoot, walk.problems);

    // The same line can come up more than once, for instance when two played scenes use one
    // template with an unknown quest name. It is printed and counted once, in the order found.
    std::set<std::string> printed;
    int count = 0;
    for (const std::string& p : walk.problems)
        if (printed.insert(p).second) report << p << "\n", ++count;
    report << "checked " << contentTexts << " texts of the content and " << walk.texts - contentTexts
           << " of the code: " << count << " problem" << (count == 1 ? "" : "s") << "\n";
    return count;
}

}  // namespace app
