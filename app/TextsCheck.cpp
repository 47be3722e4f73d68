#include "app/TextsCheck.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

#include "game/frontend/Loc.h"
#include "game/frontend/Localizer.h"
#include "platform/core/Json.h"
#include "platform/scene/Loader.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Utf8.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using Json = wp::json::Value;

class TextWalk {
public:
    std::vector<std::string> problems;
    int texts = 0;

    // `text` as shown in `language` (-1: the font library's own).
    void Shape(const std::string& text, int language, const std::string& where) {
        ++texts;
        const std::string shown = game::WithLineBreaks(text);
        std::set<char32_t> missing;
        size_t start = 0;
        // One paragraph at a time, as texts are laid out.
        while (start <= shown.size()) {
            size_t end = shown.find('\n', start);
            if (end == std::string::npos) end = shown.size();
            std::string_view line(shown.data() + start, end - start);
            const wp::ShapedText& shaped = wp::FontLibrary::Instance().Shape(line, language);
            if (shaped.notdefCount > 0)
                for (const wp::ShapedGlyph& g : shaped.glyphs)
                    if (g.glyph == 0) {
                        size_t pos = g.cluster;
                        missing.insert(wp::utf8::Next(line, pos));
                    }
            start = end + 1;
        }
        if (missing.empty()) return;
        std::string chars;
        for (char32_t c : missing) {
            char code[16];
            std::snprintf(code, sizeof code, "%sU+%04X", chars.empty() ? "" : ", ", unsigned(c));
            chars += code;
        }
        problems.push_back(where + ": \"" + text + "\" has characters no font can draw (" + chars + ")");
    }

    // A per-language array: twelve strings, entry i shown in language i.
    void Languages(const Json& v, const std::string& where) {
        if (!v.is_array() || v.size() != game::kLanguages) {
            problems.push_back(where + ": expected an array of " + std::to_string(game::kLanguages) + " strings, got " +
                               wp::json::Describe(v));
            return;
        }
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].is_string()) Shape(v[i].get<std::string>(), int(i), where + "/" + std::to_string(i));
    }

    void Object(const Json& o, const std::string& where) {
        if (!o.is_object()) return;
        if (o.contains("components") && o["components"].is_array())
            for (size_t i = 0; i < o["components"].size(); ++i)
                Component(o["components"][i], where + "/components/" + std::to_string(i));
        if (o.contains("children") && o["children"].is_array())
            for (size_t i = 0; i < o["children"].size(); ++i)
                Object(o["children"][i], where + "/children/" + std::to_string(i));
    }

    void Component(const Json& c, const std::string& where) {
        if (!c.is_object()) return;
        const std::string type = c.value("$type", "");
        if (type == "Text" && c.contains("text") && c["text"].is_string()) {
            int language = c.contains("language") && c["language"].is_number_integer() ? c["language"].get<int>() : -1;
            Shape(c["text"].get<std::string>(), language, where + "/text");
        } else if (type == "Localizer" && c.contains("objects") && c["objects"].is_array()) {
            for (size_t i = 0; i < c["objects"].size(); ++i) {
                const Json& rec = c["objects"][i];
                const std::string at = where + "/objects/" + std::to_string(i) + "/strings";
                if (rec.is_object()) Languages(rec.contains("strings") ? rec["strings"] : Json(), at);
            }
        } else if (type == "MainMenu") {
            if (c.contains("playerNames")) Languages(c["playerNames"], where + "/playerNames");
            if (c.contains("flags") && (!c["flags"].is_array() || c["flags"].size() != game::kLanguages))
                problems.push_back(where + "/flags: expected " + std::to_string(game::kLanguages) +
                                   " flag pictures, got " + wp::json::Describe(c["flags"]));
        }
    }
};

bool Load(const fs::path& file, Json& doc) {
    std::string error;
    // Unreadable files are the content check's to report.
    return wp::json::Load(file.string(), doc, error);
}

}  // namespace

int CheckGameTexts(const std::string& contentRoot, std::ostream& report) {
    TextWalk walk;
    const fs::path root(contentRoot);
    auto scenesIn = [&](const char* folder, bool deep) {
        for (const std::string& s : wp::scenefile::JsonFilesIn(root / folder, deep)) {
            Json doc;
            const std::string where = contentRoot + "/" + folder + "/" + s + ": ";
            if (!Load(root / folder / s, doc)) continue;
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
        if (doc.contains("companionNames")) walk.Languages(doc["companionNames"], where + "/companionNames");
    }

    std::set<std::string> printed;
    int count = 0;
    for (const std::string& p : walk.problems)
        if (printed.insert(p).second) report << p << "\n", ++count;
    report << "checked " << walk.texts << " texts against the fonts: " << count << " problem" << (count == 1 ? "" : "s")
           << "\n";
    return count;
}

}  // namespace app
