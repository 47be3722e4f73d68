/*
 * Registers the game's components once, and checks the names that creatures and collectibles carry
 * against names.json. Both checking entry points go through NameProblems: it reads and checks the
 * table, lets a NameWalk gather the uses of names from the scene and template files, then compares
 * the two. A problem found by the walk starts with the file and JSON path of the object concerned.
 * SayContentProblems adds missing project scenes and logs the first few problems, while
 * CheckGameNames writes the whole list to a stream with a summary.
 */
#include "app/GameContent.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "game/creatures/RegisterCreatures.h"
#include "game/effects/RegisterEffects.h"
#include "game/frontend/NameTable.h"
#include "game/frontend/RegisterFrontend.h"
#include "game/host/RegisterHost.h"
#include "game/hud/RegisterHud.h"
#include "game/player/RegisterPlayer.h"
#include "game/progression/RegisterProgression.h"
#include "app/Options.h"
#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/scene/ContentCheck.h"
#include "platform/scene/ProjectFile.h"
#include "platform/scene/Loader.h"

namespace app {

// A second call returns at once, so no component is registered twice however many start-up paths
// come through here.
void RegisterGame() {
    static bool done = false;
    if (done) return;
    done = true;
    game::RegisterCreatureComponents();
    game::RegisterHudComponents();
    game::RegisterPlayerComponents();
    game::RegisterProgressionComponents();
    game::RegisterFrontendComponents();
    game::RegisterHostComponents();
    game::RegisterEffectsComponents();
}

namespace {

namespace fs = std::filesystem;
using Json = wp::json::Value;

// A creature or item met in the content: its name and where it was found.
struct Use {
    std::string name;
    std::string where;  // "content/scenes/game.json: /objects/3/children/0"
    bool companion = false;
};

// Gathers the uses of names from the files it is given. Results pile up in the public vectors in
// walking order until the caller reads them. Parsed files stay cached for the life of the walk,
// since many objects may share a template.
class NameWalk {
public:
    explicit NameWalk(std::string root) : root_(std::move(root)) {}

    std::vector<Use> creatures, collects;
    std::vector<std::string> problems;

    // A file that cannot be loaded, or has no objects array, adds no uses.
    void Scene(const std::string& relPath) {
        const Json* doc = Load(relPath);
        if (!doc || !doc->contains("objects") || !(*doc)["objects"].is_array()) return;
        const Json& objects = (*doc)["objects"];
        for (size_t i = 0; i < objects.size(); ++i)
            Object(objects[i], root_ + "/" + relPath + ": /objects/" + std::to_string(i));
    }

    // A creature template counts as a use by itself, even if no scene places it. Its zeros are
    // dropped before the lookup: a template named "Fox01" is checked as "Fox1".
    void Template(const std::string& relPath) {
        const Json* doc = Load(relPath);
        if (!doc || !doc->is_object()) return;
        Facts f = Own(*doc);
        if (!f.creature) return;
        std::string name = f.name;
        std::erase(name, '0');  // the spawner's naming
        creatures.push_back({name, root_ + "/" + relPath + ": /name", f.companion});
    }

private:
    // What decides how an object counts: a Creature component makes it a creature, and that
    // component's type says whether it is a companion.
    struct Facts {
        std::string name, tag;
        bool creature = false, companion = false;
    };

    // Returns null for a file that could not be loaded. The failure is cached as a discarded
    // value, so a bad template used by fifty objects is opened once. Returned pointers stay good
    // while more files load, because std::map does not move its nodes on insertion; Object needs
    // this, as it loads templates while holding references into the scene's document.
    const Json* Load(const std::string& relPath) {
        auto it = docs_.find(relPath);
        if (it != docs_.end()) return it->second.is_discarded() ? nullptr : &it->second;
        Json doc;
        std::string error;
        // Unreadable files are the content check's to report; here they just count for nothing.
        if (!wp::json::Load((fs::path(root_) / relPath).string(), doc, error)) doc = Json(Json::value_t::discarded);
        auto [pos, fresh] = docs_.emplace(relPath, std::move(doc));
        (void)fresh;
        return pos->second.is_discarded() ? nullptr : &pos->second;
    }

    // Adds to the facts already in `f` and resets nothing: a Creature component without a string
    // type leaves `companion` as the template set it, while one with a type decides it anew.
    static void ReadComponents(const Json& o, Facts& f) {
        if (!o.contains("components") || !o["components"].is_array()) return;
        for (const Json& c : o["components"]) {
            if (!c.is_object() || c.value("$type", "") != "Creature") continue;
            f.creature = true;
            if (c.contains("type") && c["type"].is_string()) f.companion = c["type"] == "Companion";
        }
    }

    static Facts Own(const Json& o) {
        Facts f;
        f.name = o.value("name", "");
        f.tag = o.value("tag", "");
        ReadComponents(o, f);
        return f;
    }

    // Builds the facts in layers, where a later one replaces an earlier: the template, the
    // object's own name and tag, its components, then its overrides. The order matters: a template
    // of type Companion whose override gives another type ends up wild, unless the tag is
    // Companion.
    void Object(const Json& o, const std::string& where) {
        if (!o.is_object()) return;
        Facts f;
        if (o.contains("template") && o["template"].is_string()) {
            // The template value carries no extension: "templates/Fox" loads "templates/Fox.json".
            // If that fails, `f` stays empty and the object is judged by its own fields.
            if (const Json* t = Load(o["template"].get<std::string>() + ".json"); t && t->is_object()) f = Own(*t);
        }
        if (o.contains("name") && o["name"].is_string()) f.name = o["name"];
        if (o.contains("tag") && o["tag"].is_string()) f.tag = o["tag"];
        ReadComponents(o, f);
        // An override that names something in $object is passed over; it does not change the type
        // of the object walked here.
        if (o.contains("overrides") && o["overrides"].is_array())
            for (const Json& ov : o["overrides"])
                if (ov.is_object() && ov.value("$type", "") == "Creature" && ov.value("$object", "").empty() &&
                    ov.contains("type") && ov["type"].is_string())
                    f.companion = ov["type"] == "Companion";
        // The component type or the tag is enough to make a companion. The two lists do not
        // exclude each other: a creature tagged Collect lands in both.
        if (f.creature) creatures.push_back({f.name, where, f.companion || f.tag == "Companion"});
        if (f.tag == "Collect") collects.push_back({f.name, where});
        // The path grows by a level with each call, so the second child of object 3 is reported at
        // /objects/3/children/1.
        if (o.contains("children") && o["children"].is_array())
            for (size_t i = 0; i < o["children"].size(); ++i)
                Object(o["children"][i], where + "/children/" + std::to_string(i));
    }

    std::string root_;
    std::map<std::string, Json> docs_;
};

// Finds records that could not be told apart by name. values[0] is the key, and the values from 1
// on are the names in the other languages.
void CheckTable(const game::NameTable& table, const std::string& file, std::vector<std::string>& problems) {
    auto keys = [&](const std::vector<game::Loc>& list, const char* member) {
        std::set<std::string> seen;
        for (size_t i = 0; i < list.size(); ++i)
            if (!seen.insert(list[i].values[0]).second)
                problems.push_back(file + ": /" + member + "/" + std::to_string(i) + "/values/0: \"" + list[i].values[0] +
                                   "\" is listed twice; only the first record is ever used");
    };
    keys(table.creatures, "creatures");
    keys(table.collects, "collects");
    // Names are compared within one language at a time, and `byName` keeps the first index of
    // each. If records 2 and 5 share a name in language 1, the problem points at
    // /creatures/5/values/1 and quotes the key of record 2. Records with equal keys are left out,
    // as the key check above has reported them.
    for (int lang = 1; lang < game::kLanguages; ++lang) {
        std::map<std::string, size_t> byName;
        for (size_t i = 0; i < table.creatures.size(); ++i) {
            const std::string& n = table.creatures[i].values[size_t(lang)];
            auto [it, fresh] = byName.emplace(n, i);
            if (!fresh && table.creatures[it->second].values[0] != table.creatures[i].values[0])
                problems.push_back(file + ": /creatures/" + std::to_string(i) + "/values/" + std::to_string(lang) + ": \"" +
                                   n + "\" is also the name of \"" + table.creatures[it->second].values[0] +
                                   "\" in this language; the two kinds would be taken for one");
        }
    }
}

// Reads and checks the names table; its problems go to `problems`.
game::NameTable ReadTable(const std::string& tableFile, std::vector<std::string>& problems) {
    // Stays empty when the file cannot be read, and the caller still goes on with it. CheckTable
    // runs only on a table that parsed.
    game::NameTable table;
    std::string text, error;
    if (!wp::ReadWholeFile(tableFile, wp::kMaxContentFileBytes, text, error))
        problems.push_back(wp::json::Message(wp::ShownPath(tableFile), "", error));
    else if (!game::ParseNameTable(text, tableFile, table, error)) problems.push_back(error);
    else CheckTable(table, tableFile, problems);
    return table;
}

// Every problem of the names, each once, in the order found; `names` counts
// the creature and item names met in `creatures` and `collects`.
std::vector<std::string> NameProblems(const std::string& contentRoot, size_t& creatures, size_t& collects) {
    std::vector<std::string> problems;
    const std::string tableFile = contentRoot + "/names.json";
    game::NameTable table = ReadTable(tableFile, problems);

    NameWalk walk(contentRoot);
    std::vector<std::string> scenes = wp::scenefile::JsonFilesIn(fs::path(contentRoot) / "scenes", false);
    std::vector<std::string> templates = wp::scenefile::JsonFilesIn(fs::path(contentRoot) / "templates", true);
    for (const std::string& s : scenes) walk.Scene("scenes/" + s);
    for (const std::string& t : templates) walk.Template("templates/" + t);

    std::set<std::string> creatureKeys, collectKeys, wild;
    for (const game::Loc& l : table.creatures) creatureKeys.insert(l.values[0]);
    for (const game::Loc& l : table.collects) collectKeys.insert(l.values[0]);
    // All wild names are gathered before any companion is compared, so it does not matter which of
    // the two the walk met first.
    for (const Use& u : walk.creatures)
        if (!u.companion) wild.insert(u.name);
    for (const Use& u : walk.creatures) {
        if (!creatureKeys.count(u.name))
            problems.push_back(u.where + ": creature name \"" + u.name + "\" is not in " + tableFile +
                               " (it would show as \"ERROR\" in other languages)");
        if (u.companion && wild.count(u.name))
            problems.push_back(u.where + ": companion name \"" + u.name +
                               "\" is also a wild kind's name; creatures never target their own name");
    }
    for (const Use& u : walk.collects)
        if (!collectKeys.count(u.name))
            problems.push_back(u.where + ": collectible name \"" + u.name + "\" is not in " + tableFile);
    // These count uses, not distinct names: three foxes of one name add three.
    creatures = walk.creatures.size();
    collects = walk.collects.size();

    // The first of several equal lines stays, the later ones go. The set is captured by reference
    // because the algorithm may copy the predicate, and the copies must share it.
    std::set<std::string> seen;
    std::erase_if(problems, [&](const std::string& p) { return !seen.insert(p).second; });
    return problems;
}

}  // namespace

void SayContentProblems(const std::string& contentRoot) {
    std::vector<std::string> problems;
    wp::ProjectSettings project;
    std::vector<std::string> errors;  // the start itself says these, and stops
    if (wp::ReadProjectFile(contentRoot, project, errors)) problems = wp::MissingProjectScenes(contentRoot, project.scenes);
    // symlink_status looks at the link itself, so a names.json that is a broken link counts as
    // present and is reported as unreadable. Passing `ec` keeps a failed lookup from throwing.
    std::error_code ec;
    // Content without a table (a test folder) names no creature by it.
    if (fs::exists(fs::symlink_status(contentRoot + "/names.json", ec))) {
        size_t creatures = 0, collects = 0;
        for (std::string& line : NameProblems(contentRoot, creatures, collects)) problems.push_back(std::move(line));
    }
    // An empty table makes every name a problem: the first few say what is wrong.
    constexpr size_t kShown = 8;
    // With 11 problems, 8 are logged and a last line speaks of 3 more; with exactly 8 there is no
    // last line.
    for (size_t i = 0; i < problems.size() && i < kShown; ++i) wp::Log::Error(problems[i]);
    if (problems.size() > kShown)
        wp::Log::Error("and " + std::to_string(problems.size() - kShown) +
                       " more problems of the content; wildpaw --check-content lists them all");
}

// Zero means that the names and the table agree.
int CheckGameNames(const std::string& contentRoot, std::ostream& report) {
    size_t creatures = 0, collects = 0;
    const std::vector<std::string> problems = NameProblems(contentRoot, creatures, collects);
    for (const std::string& p : problems) report << p << "\n";
    const size_t count = problems.size();
    report << "checked " << creatures << " creature and " << collects << " item names against " << contentRoot
           << "/names.json: " << count << " problem" << (count == 1 ? "" : "s") << "\n";
    return static_cast<int>(count);
}

}  // namespace app
