/*
 * Reads the project's settings from project.json and applies them to the layer table and the
 * scene's build list. ReadProjectFile hands each member of the parsed document to a Reader, which
 * fills ProjectSettings and appends a message for each problem without stopping at the first.
 * Layers are read before the other members because those name layers, and names are looked up in
 * what has been read so far. Applying is separate: DefineProjectLayers and RegisterProjectScenes
 * take settings that have already been read and don't check them again.
 */
#include "platform/scene/ProjectFile.h"

#include <filesystem>
#include <map>

#include "platform/core/Scene.h"
#include "platform/scene/DataFile.h"
#include "platform/scene/SceneFiles.h"

namespace wp {

using json::Describe;
using json::PointerToken;
using scenefile::Json;

namespace {

// Collects the file's problems in the scene files' format.
class Reader {
public:
    Reader(std::string file, std::vector<std::string>& errors) : file_(std::move(file)), errors_(errors) {}

    // Clears good_ for the rest of the read but stops nothing itself, so one pass can report
    // several problems. Success hangs on good_ and not on the list being empty, since the caller's
    // list may already hold messages.
    void Problem(const std::string& pointer, const std::string& message) {
        errors_.push_back(json::Message(file_, pointer, message));
        good_ = false;
    }
    bool Good() const { return good_; }

    void Layers(const Json& j, ProjectSettings& out) {
        if (!j.is_object()) return Problem("/layers", "expected an object of layer names and indices, got " + Describe(j));
        // Remembers which name took each index first, so that a clash can name it.
        std::map<int, std::string> byIndex;
        for (auto& [name, value] : j.items()) {
            std::string at = "/layers" + PointerToken(name);
            // Kept at 64 bits until the range check has passed: 4294967302 narrowed to int would
            // turn into 6 and be taken for a valid layer. Anything but an integer becomes -1 and
            // fails the same check.
            int64_t index = value.is_number_integer() ? value.get<int64_t>() : -1;
            if (index < 0 || index >= Layers::kCount || Layers::IsEngineLayer(int(index))) {
                Problem(at, "expected a layer index 0-31 that is not the engine's (0, 2, 3, 5, 13), got " +
                                Describe(value));
            } else if (name.empty() || EngineIndex(name) >= 0) {
                Problem(at, name.empty() ? "a layer name may not be empty" : "\"" + name + "\" is an engine layer");
            } else if (auto [it, fresh] = byIndex.emplace(int(index), name); !fresh) {
                Problem(at, "layer " + std::to_string(index) + " is already named \"" + it->second + "\"");
            } else {
                out.layers.push_back({int(index), name});
            }
        }
    }

    void Collisions(const Json& j, ProjectSettings& out) {
        // Needs out.layers filled in already, as names are resolved against it.
        if (!j.is_object())
            return Problem("/collisionMatrix",
                           "expected an object of layers and the layers they touch, got " + Describe(j));
        for (auto& [name, list] : j.items()) {
            std::string at = "/collisionMatrix" + PointerToken(name);
            int layer = IndexOf(name, out);
            // No continue here: the list under an unknown layer is still checked, so its problems
            // are reported in the same run. The check before push_back keeps the entry itself out.
            if (layer < 0) Problem(at, "expected a layer name, got \"" + name + "\"");
            if (!list.is_array()) {
                Problem(at, "expected an array of the layer names it touches, got " + Describe(list));
                continue;
            }
            // An empty list is valid and leaves the mask at 0, a layer that touches nothing. A
            // list of "Default" and "Player" with Player at 6 sets bits 0 and 6.
            LayerMask touches = 0;
            for (size_t i = 0; i < list.size(); ++i) {
                int other = list[i].is_string() ? IndexOf(list[i].get<std::string>(), out) : -1;
                if (other < 0) Problem(at + "/" + std::to_string(i), "expected a layer name, got " + Describe(list[i]));
                touches |= Layers::Bit(other);
            }
            if (layer >= 0) out.collisions.push_back({layer, touches});
        }
    }

    // Layers whose colliders never pair with colliders of their own body.
    void Apart(const Json& j, ProjectSettings& out) {
        // Unlike the matrix, this gathers all its layers into one mask, so a repeated name changes
        // nothing.
        if (!j.is_array()) return Problem("/apartFromOwnRoot", "expected an array of layer names, got " + Describe(j));
        for (size_t i = 0; i < j.size(); ++i) {
            int layer = j[i].is_string() ? IndexOf(j[i].get<std::string>(), out) : -1;
            if (layer < 0) Problem("/apartFromOwnRoot/" + std::to_string(i), "expected a layer name, got " + Describe(j[i]));
            else out.apartFromOwnRoot |= Layers::Bit(layer);
        }
    }

    void Scenes(const Json& j, ProjectSettings& out) {
        if (!j.is_array()) return Problem("/scenes", "expected an array of scene names in build order, got " + Describe(j));
        for (size_t i = 0; i < j.size(); ++i) {
            std::string at = "/scenes/" + std::to_string(i);
            const Json& e = j[i];
            // A value that isn't a string becomes an empty name and is refused by the same test as
            // a really empty one.
            std::string name = e.is_string() ? e.get<std::string>() : std::string();
            // The name is pasted into "scenes/<name>.json", so separators and dot names are
            // refused to keep it a plain file name: "menu" passes, "old/menu" does not.
            if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == "..") {
                Problem(at, "expected the name of a file in scenes/ (\"game\" for scenes/game.json), got " + Describe(e));
                continue;
            }
            for (size_t k = 0; k < out.scenes.size(); ++k)
                if (out.scenes[k] == name) Problem(at, "\"" + name + "\" is already build index " + std::to_string(k));
            out.scenes.push_back(name);  // kept in place, so later entries keep their build index
        }
    }

private:
    // Compares with the engine layers' current names and gives -1 when none matches, which Layers
    // uses to keep the game from reusing one of them.
    static int EngineIndex(const std::string& name) {
        for (int i = 0; i < Layers::kCount; ++i)
            if (Layers::IsEngineLayer(i) && Layers::Name(i) == name) return i;  // engine names never change
        return -1;
    }
    // Engine layers and the file's own; never what someone named before.
    static int IndexOf(const std::string& name, const ProjectSettings& out) {
        // Engine names are tried first, so "Default" resolves even when the file has no "layers"
        // member. Names still in the global table from an earlier project don't count.
        if (int engine = EngineIndex(name); engine >= 0) return engine;
        for (const auto& l : out.layers)
            if (l.name == name) return l.index;
        return -1;
    }

    std::string file_;
    // The caller's list, held by reference, so it must outlive the reader.
    std::vector<std::string>& errors_;
    bool good_ = true;
};

}  // namespace

bool ReadProjectFile(const std::string& contentRoot, ProjectSettings& out, std::vector<std::string>& errors) {
    // Starts from defaults, so nothing from an earlier read survives, whatever the outcome.
    out = ProjectSettings{};
    const std::string file = contentRoot + "/project.json";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return true;
    // Set before parsing: a file that exists but can't be read gives found = true together with a
    // false result, which tells it apart from a missing one.
    out.found = true;
    Reader r(file, errors);
    Json j;
    std::string error;
    if (!scenefile::ReadDataFile(file, j, error)) {
        errors.push_back(error);
        return false;
    }
    if (!j.is_object()) {
        r.Problem("", "expected a project {\"layers\": {...}, \"collisionMatrix\": {...}, \"scenes\": [...]}, got " +
                          Describe(j));
        return false;
    }
    // Layers first: the matrix names them wherever they stand in the file.
    if (auto it = j.find("layers"); it != j.end()) r.Layers(*it, out);
    // A second pass over the members; "layers" was handled above and is only skipped here. An
    // unknown key counts as a problem, so a misspelt member fails the read instead of being
    // silently ignored.
    for (auto& [key, value] : j.items()) {
        if (key == "collisionMatrix") r.Collisions(value, out);
        else if (key == "scenes") r.Scenes(value, out);
        else if (key == "apartFromOwnRoot") r.Apart(value, out);
        else if (key != "layers")
            r.Problem(PointerToken(key), "unknown member of a project (expected layers, collisionMatrix or scenes)");
    }
    return r.Good();
}

void DefineProjectLayers(const ProjectSettings& project) {
    // The reset has to come first, or names from a previous project would stay beside the new
    // ones.
    Layers::Reset();
    std::string ignored;  // the reader let through only what Define accepts
    for (const auto& l : project.layers) Layers::Define(l.index, l.name, ignored);
}

std::string SceneContentPath(const std::string& name) { return "scenes/" + name + ".json"; }

// The position in the list becomes the build index: with "menu" and "game", game is registered as
// 1 and loads scenes/game.json.
void RegisterProjectScenes(Scene& scene, const ProjectSettings& project) {
    for (size_t i = 0; i < project.scenes.size(); ++i)
        scene.RegisterScene(int(i), project.scenes[i], SceneFileSource(SceneContentPath(project.scenes[i])));
}

}  // namespace wp
