#pragma once
// Scene and template files: JSON under the content folder.
//
//   content/scenes/<name>.json     {"buildIndex": 1, "objects": [ object, ... ]}
//   content/templates/<name>.json  one object (the template's root)
//
// An object:
//   {"name": "Player", "tag": "Player", "layer": "Ground", "active": true,
//    "position": [0, 0, 0], "rotation": [0, 90, 0] (Euler degrees), "scale": [1, 1, 1],
//    "components": [{"$type": "Creature", "$enabled": true, "walkSpeed": 3.5, ...}],
//    "children": [ object, ... ]}
// Every member but "name" may be left out; a component lists only the fields
// that differ from a new component's. The component's own keys start with '$'
// so they can never clash with a field (Creature has a field "type").
//
// A template instance is an object with "template": "templates/rabbit"; its
// name, tag, layer, active and transform members replace the template's, its
// "components" and "children" are added, and "overrides" changes fields:
//   "overrides": [{"$object": "Model", "$type": "Animator", "$index": 0, "speed": 2}]
// ("$object" is a path below the instance, "" or absent for the instance itself;
// "$index" picks among several components of the type).
//
// Field values: true/false; integers; numbers; strings; [x, y], [x, y, z] and
// [x, y, z, w] vectors; a rotation as Euler degrees [x, y, z] or a quaternion
// [x, y, z, w]; a colour [r, g, b, a] (0-1) or "#RRGGBBAA"; an enumeration by
// name; arrays; records as objects; a scene object as "/Canvas/HUD"; a component
// as "/GameController:PrefsManager" (or an object path: its first component of
// the field's type); a template as {"template": "templates/rabbit"}; an asset as
// its path under content/ ("sounds/bite.wav"); null for none.
// Paths start at the file's roots (a template's root is its only root), are
// resolved after the whole file is read, and pick the first child of a name;
// "Name#k" picks the (k+1)-th of several siblings called "Name" (saving writes
// it so for every one after the first; a child really called "Name#k" wins).
//
// Errors name the file, the JSON pointer and what was expected:
//   content/scenes/game.json: /objects/3/components/0/walkSpeed: expected a number, got "fast"
// A file with any problem builds nothing. Every JSON file of the engine is
// read the same way and with the same limits (platform/core/Json.h); a scene
// or template file also holds at most 100000 objects (Loader.h).

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneLoad.h"

namespace wp {

namespace scenefile {
class Loader;
}

// Reads and checks a scene file in slices, then builds it. Used by scene loads
// by build index (SceneFileSource) and by tools.
class SceneFileJob final : public SceneLoadJob {
public:
    // `contentPath` is relative to the content root, e.g. "scenes/game.json".
    // Each Prepare call checks up to `objectsPerSlice` objects.
    explicit SceneFileJob(std::string contentPath, int objectsPerSlice = 64);
    ~SceneFileJob() override;
    // Checks `text` as the content of `contentPath` without reading the file
    // (tools that edit a scene before writing it, the fuzz target).
    static std::unique_ptr<SceneFileJob> FromText(std::string contentPath, std::string text, int objectsPerSlice = 64);

    float Prepare() override;
    // The first problem, if any.
    std::string Error() const override;
    void Build(Scene& scene) override;

    // Every problem found, one message each, in file order.
    const std::vector<std::string>& Errors() const;
    // Prepares to the end; true when the file is good.
    bool PrepareAll();
    // The file's "buildIndex" once prepared (-1 if it has none).
    int BuildIndex() const;

private:
    std::unique_ptr<scenefile::Loader> loader_;
};

// A scene source for Scene::RegisterScene that loads the file.
SceneSource SceneFileSource(std::string contentPath);

// Registers every content/scenes/*.json under its build index. Returns false
// (with every problem in `error`, one per line) when a file cannot be read, has
// no build index, or two files share one; the good ones are registered anyway.
bool RegisterSceneFiles(Scene& scene, std::string& error);

// Replaces the scene's objects with the file's, outside a frame. On failure
// the scene is left as it was and `error` says why.
bool LoadSceneFile(Scene& scene, const std::string& contentPath, std::string& error);

// Makes a stored template (never active; copy it with Scene::Instantiate) from
// content/<templatePath>.json, e.g. "templates/rabbit". nullptr with `error` on failure.
SceneObject* LoadTemplateFile(Scene& scene, const std::string& templatePath, std::string& error);

// Writes the scene's root objects (not stored templates) as a scene file's
// text: only what differs from defaults (template instances: from their
// template), in scene order, fields in declaration order.
std::string SaveSceneText(const Scene& scene, int buildIndex);
// Writes a stored template (or any object with its hierarchy) as a template file's text.
std::string SaveTemplateText(const SceneObject& root);
// Writes text to content/<contentPath>; false with `error` when it cannot.
// The file is replaced whole or not at all: on a full disk or any other
// failure the old file stays as it was (see WriteWholeFile in core/Files.h).
bool WriteContentFile(const std::string& contentPath, const std::string& text, std::string& error);

// Marks a stored template's root with the file it came from. Template copies
// carry it along (Scene::Instantiate copies every component), so saving writes
// any copy, even one made at run time, as an instance of that template.
class TemplateSource final : public Component {
    WP_COMPONENT(TemplateSource)
    std::string path;  // "templates/rabbit"
    static void Describe(TypeBuilder<TemplateSource>& t) {
        t.Field("path", &TemplateSource::path);
        t.NoState();
    }
};

}  // namespace wp
