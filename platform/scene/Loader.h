#pragma once
// The scene-file loader: reads a file, checks everything against the
// component registry into a plan, and builds the plan into a scene. Checking
// never touches the scene, so a bad file leaves the scene as it was.

#include <filesystem>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/scene/FieldJson.h"

namespace wp::scenefile {

struct Document;

// Name, tag, layer, active and transform as the file gives them.
struct ObjectProps {
    std::optional<std::string> name, tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<vec3> position, scale;
    std::optional<quat> rotation;
};

struct ComponentPlan {
    const ComponentType* type = nullptr;
    const Json* src = nullptr;
    std::string pointer;
    bool enabled = true;
    std::unique_ptr<Component> checked;  // the file's values applied to a loose component
};

struct OverridePlan {
    const Json* src = nullptr;
    std::string pointer;
    std::string objectPath;  // below the instance; "" is the instance itself
    const ComponentType* type = nullptr;
    int index = 0;
    std::optional<bool> enabled;
};

struct Node {
    ObjectProps props;
    std::string name;
    std::string pointer;
    Node* parent = nullptr;
    Document* instanceOf = nullptr;  // a template instance
    std::vector<ComponentPlan> components;  // own, or added to an instance
    std::vector<Node*> children;            // own, or added to an instance
    std::vector<OverridePlan> overrides;
};

struct Document {
    std::string contentPath;  // "scenes/game.json" or "templates/rabbit.json"
    std::string templatePath; // "templates/rabbit" for templates
    std::string file;         // as messages show it: "content/scenes/game.json"
    bool isTemplate = false;
    bool good = false;        // read, parsed and every object checked without a problem
    Json json;
    std::deque<Node> nodes;   // document order
    std::vector<Node*> roots;
    int buildIndex = -1;
};

class Loader {
public:
    Loader(std::string contentPath, bool isTemplate, int objectsPerSlice);
    ~Loader();

    // Takes the file's content from here instead of reading it.
    void UseText(std::string text);
    // One slice of reading and checking; returns progress 0-1 (1 when finished).
    float Step();
    bool Finished() const { return phase_ == Phase::Done; }
    bool Good() const { return Finished() && errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    int BuildIndex() const { return main_->buildIndex; }

    // Builds a prepared, good file. Scene files make their roots; template files
    // make the stored template and return it.
    SceneObject* Build(Scene& scene);

private:
    enum class Phase { Read, Parse, Objects, References, Done };
    struct Work {
        const Json* json;
        std::string pointer;
        Node* parent;
        Document* doc;
    };
    struct PendingRef {
        enum Kind { Object, Template, Component } kind;
        Document* doc;
        std::string pointer;
        std::string path;
        const RefTarget* target = nullptr;
    };
    class CheckRefs;
    class BuildRefs;

    bool ReadFile(Document& doc);
    bool ParseFile(Document& doc, std::string& text);
    void StartObjects(Document& doc);
    void CheckObject(const Work& w);
    void CheckComponents(Document& doc, Node& node, const Json& list, const std::string& pointer);
    void CheckOverrides(Document& doc, Node& node, const Json& list, const std::string& pointer);
    void CheckFields(Document& doc, const std::string& pointer, const Json& src, Component& c,
                     std::initializer_list<std::string_view> reserved);
    void ResolveAll();
    // Loads, checks and keeps a template; nullptr (with the reason) if it is not usable.
    Document* UseTemplate(const std::string& templatePath, std::string& why);
    void Problem(const Document& doc, const std::string& pointer, const std::string& message);
    void ReportHeldBack();

    // Building.
    SceneObject* MakeObject(Scene& scene, const Node& node, SceneObject* parent, bool stored);
    void ApplyFields(Scene& scene, Document& doc, const std::vector<SceneObject*>& roots);

    Phase phase_ = Phase::Read;
    int perSlice_;
    std::unique_ptr<Document> main_;
    std::string text_;
    std::vector<Work> stack_;
    size_t totalObjects_ = 1;
    size_t checkedObjects_ = 0;
    std::map<std::string, std::unique_ptr<Document>> templates_;  // by template path
    std::vector<std::string> templateOrder_;
    std::map<std::string, std::string> templateFailures_;
    std::vector<PendingRef> pending_;
    std::vector<std::string> errors_;
    std::vector<std::string> heldBack_;  // a failed template's own problems
    std::vector<AssetRef> keepAssets_;
    std::unique_ptr<CheckRefs> checkRefs_;

    // While building.
    std::unordered_map<const Node*, SceneObject*> made_;
    std::unordered_map<const Node*, std::vector<Component*>> madeComponents_;
    std::map<std::string, SceneObject*> stored_;
};

// Splits "/A/B:Type" into the object path and the type ("" when none).
void SplitComponentPath(const std::string& path, std::string& objectPath, std::string& typeName);
// "/A/B" into its names; false when the path is not absolute or has an empty name.
bool SplitObjectPath(const std::string& path, std::vector<std::string>& names);

// The .json files in `dir` (and below it when `recursive`), relative to it, sorted.
std::vector<std::string> JsonFilesIn(const std::filesystem::path& dir, bool recursive);

}  // namespace wp::scenefile
