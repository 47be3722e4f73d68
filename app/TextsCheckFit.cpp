/*
 * Measures whether the texts of the played scenes fit their rectangles and appends one message per
 * misfit to the caller's list. TextFitProblems reads the names once, then gives each scene listed
 * in project.json its own SceneFit. That object first gathers rectangles, texts, strings and label
 * paths from the scene and its templates, and only then lays the strings out, once per screen in
 * kScreens. Gathering must finish first, because a component may name a label that comes later in
 * the document. Files that do not load or have another shape are passed over without a message.
 */
#include "app/TextsCheckFit.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "game/frontend/Loc.h"
#include "game/frontend/Localizer.h"
#include "game/progression/LevelCurve.h"
#include "game/progression/QuestManager.h"
#include "platform/core/Json.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/Utf8.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Json = wp::json::Value;
using Strings = std::vector<std::string>;  // by language index

struct Screen {
    wp::vec2 size;
    const char* name;
};
// The order matters: Walk goes through the screens in turn, and a text that failed on an earlier
// one is not reported again for a later one.
constexpr Screen kScreens[] = {{{1280, 720}, "1280 x 720"}, {{960, 720}, "a 4:3 window"}};

// The parser's error text is dropped; callers treat a false result as no data.
bool Load(const fs::path& file, Json& doc) {
    std::string error;
    return wp::json::Load(file.string(), doc, error);
}

// The fallback replaces the whole pair, so one bad component discards the other as well.
wp::vec2 Vec2(const Json& c, const char* key, wp::vec2 fallback) {
    if (!c.contains(key) || !c[key].is_array() || c[key].size() != 2 || !c[key][0].is_number() ||
        !c[key][1].is_number())
        return fallback;
    return {c[key][0].get<float>(), c[key][1].get<float>()};
}

// Han, kana, CJK punctuation and full-width forms: a line may break on either side, as the layout does.
bool BreaksAround(char32_t cp) {
    // U+3042 and U+4E2D fall in the first range. Hangul syllables (from U+AC00) are in none, so a
    // Korean word split across lines counts as broken.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// The character that ends before byte `at` of `s`.
char32_t Before(const std::string& s, size_t at) {
    // Continuation bytes have the form 10xxxxxx. For C3 A9 with `at` 2, the loop steps over A9 to
    // 1 and the step after it reaches the lead byte at 0. The caller must not pass 0, which has no
    // character before it.
    size_t start = at;
    while (start > 0 && (static_cast<unsigned char>(s[start - 1]) & 0xC0) == 0x80) --start;
    if (start > 0) --start;
    return wp::utf8::Next(s, start);
}

// The names a player meets in labels: every name of names.json by its English
// one, which of them are creatures, and the companions' names per language
// (the default one and those the random-name button draws).
struct Names {
    // Each value holds exactly kLanguages strings, which ReadNames checks, so users index it by
    // language without a test.
    std::map<std::string, Strings> all;
    std::vector<std::string> creatures;
    // Sized up front, so indexing by language works even when no names were read; the inner lists
    // may be empty.
    std::vector<Strings> companions = std::vector<Strings>(game::kLanguages);
};

// One object of a played scene's interface, as far as fitting needs it.
struct Node {
    // `rect` starts as an empty object so that key lookups on it work and give the defaults when
    // there is no UIRect.
    Json rect = Json::object(), text;  // the UIRect's and the Text's fields (the Text's null when none)
    Json canvas;                       // a Canvas's fields, null when none
    std::string parent;                // path; "" at the top
    std::string where;                 // file and pointer of its Text
};

// Serves one scene and one call of Walk, since the gathered maps are not cleared. It keeps
// references to the names and the problem list, so both must outlive it.
class SceneFit {
public:
    SceneFit(const fs::path& root, std::string file, const Names& names, Strings& problems)
        : root_(root), file_(std::move(file)), names_(names), problems_(problems) {}

    void Walk(const Json& doc) {
        if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) return;
        for (size_t i = 0; i < doc["objects"].size(); ++i)
            Object(doc["objects"][i], "", file_ + ": /objects/" + std::to_string(i));
        // Sizes depend on the screen and are dropped for each one, while failed_ is kept across
        // them.
        for (const Screen& screen : kScreens) {
            screen_ = screen;
            sizes_.clear();
            for (const auto& [txt, strings] : localized_)
                for (size_t i = 0; i < strings.size(); ++i) Fit(txt, strings[i], int(i), "");
            CodeTexts();
        }
    }

private:
    void Object(const Json& o, const std::string& parent, const std::string& where) {
        if (!o.is_object()) return;
        const std::string path = parent + "/" + o.value("name", "");
        nodes_[path].parent = parent;
        // The template goes first, so that components and children written on the instance itself
        // replace the template's at the same path.
        if (o.contains("template") && o["template"].is_string()) Template(o, path);
        Own(o, path, where);
    }

    void Own(const Json& o, const std::string& path, const std::string& where) {
        if (o.contains("components") && o["components"].is_array())
            for (size_t i = 0; i < o["components"].size(); ++i)
                Component(o["components"][i], path, where + "/components/" + std::to_string(i));
        if (o.contains("children") && o["children"].is_array())
            for (size_t i = 0; i < o["children"].size(); ++i)
                Object(o["children"][i], path, where + "/children/" + std::to_string(i));
    }

    // The template's objects under the instance's path, then the instance's overrides of rectangles and
    // texts.
    void Template(const Json& o, const std::string& path) {
        // Template names are relative to the content root. If the file does not load, the
        // instance's overrides are skipped too, but Object still reads its own components.
        const std::string rel = o["template"].get<std::string>() + ".json";
        Json t;
        if (!Load(root_ / rel, t) || !t.is_object()) return;
        // Own is called rather than Object because the template's root takes the instance's path
        // and its own name is not added. Its children go through Object, so templates nested there
        // are expanded as well.
        Own(t, path, root_.string() + "/" + rel + ":");
        // A label the template's own components name, "/<template>/...:Text", under the instance.
        const std::string own = "/" + t.value("name", "");
        // For a template "Bar" placed at "/World/Bar1", the label "/Bar/Name:Text" becomes
        // "/World/Bar1/Name:Text". The slash after the name in the test keeps "/Bar2/..." from
        // matching.
        if (t.contains("components") && t["components"].is_array())
            for (const Json& c : t["components"])
                if (c.is_object() && c.contains("nameText") && c["nameText"].is_string() &&
                    c["nameText"].get<std::string>().starts_with(own + "/"))
                    nameLabels_.push_back({path + c["nameText"].get<std::string>().substr(own.size()), true});
        if (!o.contains("overrides") || !o["overrides"].is_array()) return;
        for (const Json& ov : o["overrides"]) {
            if (!ov.is_object()) continue;
            // "$object" is a path below the instance; when empty, the override applies to the
            // instance's root.
            const std::string at =
                path + (ov.value("$object", "").empty() ? "" : "/" + ov.value("$object", ""));
            const std::string type = ov.value("$type", "");
            Json* into = type == "UIRect" ? &nodes_[at].rect : type == "Text" ? &nodes_[at].text : nullptr;
            if (!into) continue;
            if (into->is_null()) *into = Json::object();
            // Merged field by field, so whatever the override does not mention keeps the
            // template's value. The two skipped keys only say where the override goes.
            for (auto it = ov.begin(); it != ov.end(); ++it)
                if (it.key() != "$object" && it.key() != "$type") (*into)[it.key()] = it.value();
        }
    }

    void Component(const Json& c, const std::string& path, const std::string& where) {
        if (!c.is_object()) return;
        const std::string type = c.value("$type", "");
        Node& n = nodes_[path];
        // A component replaces all the stored fields, unlike an override, which merges into them.
        if (type == "UIRect")
            n.rect = c;
        else if (type == "Canvas")
            n.canvas = c;
        else if (type == "Text") {
            n.text = c;
            n.where = where;
        } else if (type == "Localizer" && c.contains("objects") && c["objects"].is_array()) {
            for (const Json& rec : c["objects"]) {
                if (!rec.is_object() || !rec.contains("txt") || !rec["txt"].is_string() ||
                    !rec.contains("strings") || !rec["strings"].is_array())
                    continue;
                Strings& strings = localized_[rec["txt"].get<std::string>()];
                // A later record for the same Text replaces the earlier strings instead of adding
                // to them, which would shift the language indices.
                strings.clear();
                // An entry that is not a string becomes an empty one, so that the position in the
                // list remains the language index.
                for (const Json& s : rec["strings"])
                    strings.push_back(s.is_string() ? game::WithLineBreaks(s.get<std::string>()) : "");
            }
        } else if (type == "QuestManager") {
            quests_ = c;
        } else if (type == "PrefsManager" && c.contains("pointText") && c["pointText"].is_string()) {
            pointText_ = c["pointText"];
        } else if (type == "CustomizeManager" && c.contains("nameText") && c["nameText"].is_string()) {
            nameLabels_.push_back({c["nameText"].get<std::string>(), false});
        }
    }

    // The size of `path`'s rectangle on this screen; negative when it is not on a screen-space canvas.
    wp::vec2 Size(const std::string& path) {
        // Many objects share ancestors, so each path is worked out once per screen, negative
        // results included.
        if (auto it = sizes_.find(path); it != sizes_.end()) return it->second;
        wp::vec2 size{-1};
        auto n = nodes_.find(path);
        if (n != nodes_.end()) {
            const Json& canvas = n->second.canvas;
            if (canvas.is_object() && canvas.value("renderMode", "ScreenSpace") == "ScreenSpace") {
                const wp::vec2 reference = Vec2(canvas, "referenceResolution", {800, 600});
                const float m = canvas.value("matchWidthOrHeight", 0.5f);
                // The two ratios are blended in log space. With 1280 x 720, a reference of 800 x
                // 600 and a match of 0.5, they are 1.6 and 1.2, the scale is about 1.386 and the
                // canvas about 924 x 520 units. A match of 0 uses the width alone, 1 the height
                // alone.
                const float scale = std::exp2(std::log2(screen_.size.x / reference.x) * (1 - m) +
                                              std::log2(screen_.size.y / reference.y) * m);
                size = screen_.size / scale;
            } else if (canvas.is_object()) {
                size =
                    Vec2(n->second.rect, "sizeDelta", {100, 100});  // a world-space canvas: its own rectangle
            } else if (!path.empty()) {
                // Climbs until it meets a canvas. The path "" has no node, so a chain without a
                // canvas ends there with -1, which is passed down.
                const wp::vec2 parent = Size(n->second.parent);
                const Json& r = n->second.rect;
                // The anchors' span takes a share of the parent and sizeDelta is added: a parent
                // 900 wide, anchors 0 to 1 and a delta of -20 give 880. Equal anchors, the
                // default, leave just sizeDelta.
                if (parent.x >= 0)
                    size =
                        parent * (Vec2(r, "anchorMax", {0.5f, 0.5f}) - Vec2(r, "anchorMin", {0.5f, 0.5f})) +
                        Vec2(r, "sizeDelta", {100, 100});
            }
        }
        sizes_[path] = size;
        return size;
    }

    // `shown` in language `language` in the Text at `txt` ("/path:Text").
    void Fit(const std::string& txt, const std::string& shown, int language, const std::string& what) {
        // An empty `txt`, as when the scene has no such label, gives an empty path that matches no
        // node, so callers need not test for it.
        const std::string path = txt.substr(0, txt.rfind(':'));
        auto n = nodes_.find(path);
        if (n == nodes_.end() || !n->second.text.is_object()) return;
        const wp::vec2 frame = Size(path);
        // Covers both the -1 of an object without a canvas and a rectangle that comes out with no
        // area.
        if (frame.x <= 0 || frame.y <= 0) return;
        const Json& t = n->second.text;
        wp::TextStyle style;
        style.fontSize = float(t.value("fontSize", 14));
        style.lineSpacing = t.value("lineSpacing", 1.0f);
        style.language = language;
        const bool wrap = t.value("wrap", true);
        // With rich text off, tags are measured as ordinary characters.
        const wp::RichText rich =
            t.value("richText", true) ? wp::ParseRichText(shown) : wp::RichText{shown, {}};
        const wp::TextLayout layout = wp::LayOutText(rich, style, wrap ? frame.x : 0);
        // Fault needs the text without tags, because the line offsets of the layout are used as
        // offsets into it.
        const std::string fault = Fault(layout, rich.plain, frame, wrap);
        // A text too wide for the game's own window is not said again for the narrower one.
        if (fault.empty() || !failed_.insert(txt + what + shown).second) return;
        // A Text known just from an override has no recorded place, so the scene file is named
        // instead.
        problems_.push_back((n->second.where.empty() ? file_ : n->second.where) + "/text" + what + ": \"" +
                            shown + "\" in " + LanguageName(language) + " " + fault + " on " + screen_.name);
    }

    // Returns the first fault found, in the order width, line count, broken word; an empty string
    // means the text fits.
    static std::string Fault(const wp::TextLayout& layout, const std::string& plain, wp::vec2 frame,
                             bool wrap) {
        auto units = [](float v) { return std::to_string(int(std::lround(v))); };
        // Half a unit of tolerance, so that a text filling its frame exactly is not reported over
        // a rounding difference.
        constexpr float kSlack = 0.5f;
        if (layout.width > frame.x + kSlack)
            return "is " + units(layout.width) + " wide, its frame " + units(frame.x) +
                   " (it runs past the edge)";
        // Height is judged only for wrapped text of two or more lines; a single line taller than
        // its frame passes.
        if (!wrap || layout.lines.size() < 2) return "";
        // A frame 50 high with lines of 24 holds 50.5 / 24, cut to 2. One too low for even a
        // single line still counts as holding 1.
        const size_t holds = std::max<size_t>(1, size_t((frame.y + kSlack) / layout.lineHeight));
        if (layout.lines.size() > holds)
            return "takes " + std::to_string(layout.lines.size()) + " lines, its frame holds " +
                   std::to_string(holds);
        for (size_t l = 1; l < layout.lines.size(); ++l) {
            const uint32_t at = layout.lines[l].byteBegin;
            // A line starting at either end of the text has no character on one side to compare.
            if (at == 0 || at >= plain.size()) continue;
            size_t next = at;
            const char32_t before = Before(plain, at), after = wp::utf8::Next(plain, next);
            // A break is fine after a space or a newline, or next to a character that allows one
            // on either side. "Hel|lo" meets none of these and is reported.
            if (before != U' ' && before != U'\n' && !BreaksAround(before) && !BreaksAround(after))
                return "is broken inside a word (\"" + plain.substr(0, at) + "|" + plain.substr(at) + "\")";
        }
        return "";
    }

    // The texts the code writes: quest names, the banner's headlines and the points label.
    void CodeTexts() {
        game::QuestManager headlines;
        // quests_ is an empty object when the scene has no QuestManager; both labels are then
        // empty and Fit ignores them.
        const std::string name = quests_.value("questName", ""), banner = quests_.value("notiState", "");
        Strings seen;
        if (quests_.contains("quests") && quests_["quests"].is_array())
            for (const Json& q : quests_["quests"]) {
                // The quest's progressName is looked up as an English name; quests without a match
                // are skipped, and those sharing one are measured once.
                const std::string key = q.is_object() ? q.value("progressName", "") : "";
                auto it = names_.all.find(key);
                if (it == names_.all.end() || std::find(seen.begin(), seen.end(), key) != seen.end())
                    continue;
                seen.push_back(key);
                for (int i = 0; i < game::kLanguages; ++i) {
                    // The headline calls below take their language from this field, so it must be
                    // set before them.
                    headlines.language = i;
                    const std::string shown = it->second[size_t(i)];
                    Fit(name, shown, i, " (the quest's name)");
                    // Headline and name are measured together as one text, since they share the
                    // banner's frame; the colour tag counts towards the width only where rich text
                    // is off.
                    Fit(banner, headlines.NewQuest() + "\n<color=#00ffffff>" + shown + "</color>", i,
                        " (the banner)");
                }
            }
        NameLabels();
        for (int i = 0; i < game::kLanguages; ++i) {
            headlines.language = i;
            Fit(banner, headlines.Completed(), i, " (the banner)");
            Fit(banner, headlines.NoMore(), i, " (the banner)");
            // Measured with a two-digit number after the label.
            Fit(pointText_, game::PointsLabel(i) + "99", i, " (the points label)");
        }
    }

    // Creature names in the bars over creatures, companion names there and on the settings page.
    void NameLabels() {
        for (const auto& [label, bar] : nameLabels_)
            for (int i = 0; i < game::kLanguages; ++i) {
                for (const std::string& c : names_.companions[size_t(i)])
                    Fit(label, c, i, " (the companions' name)");
                // Labels that are not bars, such as the one from CustomizeManager, are tried with
                // companion names only.
                if (!bar) continue;
                // `at` finds every key, because ReadNames lists a creature only after adding it to
                // `all`.
                for (const std::string& key : names_.creatures)
                    Fit(label, names_.all.at(key)[size_t(i)], i, " (a creature's name)");
            }
    }

    fs::path root_;
    std::string file_;
    const Names& names_;
    Strings& problems_;
    std::map<std::string, Node> nodes_;         // by path
    std::map<std::string, Strings> localized_;  // by "/path:Text"
    Json quests_ = Json::object();
    std::string pointText_;
    std::vector<std::pair<std::string, bool>>
        nameLabels_;  // "/path:Text", and whether it is a creature's bar
    Screen screen_ = kScreens[0];
    // Valid for the current screen_ only.
    std::map<std::string, wp::vec2> sizes_;
    // Keyed by label, note and string without the language, so a string that is the same in
    // several languages is reported once, under the first that fails.
    std::set<std::string> failed_;
};

// Entries that are not strings are left out, so a twelve-entry names record with one of them comes
// up short and ReadNames rejects it.
Strings StringList(const Json& v) {
    Strings out;
    if (v.is_array())
        for (const Json& s : v)
            if (s.is_string()) out.push_back(s.get<std::string>());
    return out;
}

Names ReadNames(const fs::path& root) {
    Names out;
    Json names, menu, game;
    if (Load(root / "names.json", names) && names.is_object())
        for (const char* list : {"creatures", "collects"}) {
            if (!names.contains(list) || !names[list].is_array()) continue;
            for (const Json& rec : names[list]) {
                const Strings values =
                    StringList(rec.is_object() && rec.contains("values") ? rec["values"] : Json());
                // The count is tested before emplace, so a record of the wrong length is never
                // stored. On a repeated English name the first record wins, and as creatures are
                // read before collects, a creature keeps its entry.
                if (values.size() != size_t(game::kLanguages) || !out.all.emplace(values[0], values).second)
                    continue;
                // `list` is a char pointer; the string_view makes this compare the text rather
                // than addresses.
                if (list == std::string_view("creatures")) out.creatures.push_back(values[0]);
            }
        }
    if (Load(root / "texts" / "menu.json", menu) && menu.is_object() && menu.contains("companionNames")) {
        const Strings defaults = StringList(menu["companionNames"]);
        for (size_t i = 0; i < defaults.size() && i < out.companions.size(); ++i)
            out.companions[i].push_back(defaults[i]);
    }
    // Here each entry is itself a list, the names for one language, added after that language's
    // default.
    if (Load(root / "texts" / "game.json", game) && game.is_object() && game.contains("nameChoices") &&
        game["nameChoices"].is_array())
        for (size_t i = 0; i < game["nameChoices"].size() && i < out.companions.size(); ++i)
            for (const std::string& n : StringList(game["nameChoices"][i])) out.companions[i].push_back(n);
    return out;
}

}  // namespace

// The order must follow the language index used throughout. The range test matters because Walk
// takes the index from the length of a scene's string list, which may exceed kLanguages.
const char* LanguageName(int language) {
    static const char* const names[game::kLanguages] = {"English",  "Spanish", "Russian", "Portuguese",
                                                        "Japanese", "Chinese", "Hindi",   "German",
                                                        "Korean",   "Turkish", "French",  "Italian"};
    return language >= 0 && language < game::kLanguages ? names[language] : "an unknown language";
}

// Paths are relative to the content root: a scene "intro" gives "scenes/intro.json". The files are
// not checked for existence.
std::vector<std::string> PlayedSceneFiles(const std::string& contentRoot) {
    // The project's faults are the content check's to report.
    std::vector<std::string> files;
    Json project;
    if (!Load(fs::path(contentRoot) / "project.json", project) || !project.is_object() ||
        !project.contains("scenes") || !project["scenes"].is_array())
        return files;
    for (const Json& scene : project["scenes"])
        if (scene.is_string()) files.push_back("scenes/" + scene.get<std::string>() + ".json");
    return files;
}

// Appends to `problems` without clearing it, so the caller can collect several checks in one list.
void TextFitProblems(const std::string& contentRoot, std::vector<std::string>& problems) {
    const fs::path root(contentRoot);
    const Names names = ReadNames(root);
    for (const std::string& rel : PlayedSceneFiles(contentRoot)) {
        Json doc;
        if (Load(root / rel, doc)) SceneFit(root, contentRoot + "/" + rel, names, problems).Walk(doc);
    }
}

}  // namespace app
