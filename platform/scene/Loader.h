#pragma once
// The scene-file loader: reads a file, checks everything against the
// component registry into a plan, and builds the plan into a scene. Checking
// never touches the scene, so a bad file leaves the scene as it was. Each
// component's fields are read once, into the plan (FieldPatch); building makes
// the components and applies them.
//
// Its memory is bounded by the file's: besides the parsed document (see
// platform/core/Json.h for its limits), a planned object takes a few hundred
// bytes and a field value 24, and a file holds at most kMaxObjects objects.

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

// The most objects one scene or template file may hold.
inline constexpr size_t kMaxObjects = 100'000;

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
    std::string pointer;
    bool enabled = true;
    FieldPatch fields;  // the file's values, applied to the component when it is made
};

struct OverridePlan {
    std::string pointer;
    std::string objectPath;  // below the instance; "" is the instance itself
    const ComponentType* type = nullptr;
    int index = 0;
    std::optional<bool> enabled;
    FieldPatch fields;
};

struct Node {
    ObjectProps props;
    std::string name;
    Node* parent = nullptr;
    Document* instanceOf = nullptr;  // a template instance
    std::vector<ComponentPlan> components;  // own, or added to an instance
    std::vector<Node*> children;            // own, or added to an instance
    std::vector<OverridePlan> overrides;
    size_t slot = 0;  // its place in the build's tables, numbered when building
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
    // make the stored template and return it. A failure while building (out of
    // memory) is logged as one line naming the file and kept in BuildError().
    SceneObject* Build(Scene& scene);
    const std::string& BuildError() const { return buildError_; }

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
    bool TooMany(const Document& doc, size_t objects);
    void CheckObject(const Work& w);
    void ReadProps(const Document& doc, const Json& j, const std::string& at, ObjectProps& p);
    void CheckComponents(Document& doc, Node& node, const Json& list, const std::string& pointer);
    void CheckOverrides(Document& doc, Node& node, const Json& list, const std::string& pointer);
    void CheckFields(Document& doc, const std::string& pointer, const Json& src, const ComponentType& type,
                     std::initializer_list<std::string_view> reserved, FieldPatch& out);
    // One component of each type, to read fields through and to test references against.
    Component& Scratch(const ComponentType& type);
    bool TooManyProblems() const { return errors_.size() > json::kMaxProblems; }
    void Check(const Work& w);
    void ResolveAll();
    // Loads, checks and keeps a template; nullptr (with the reason) if it is not usable.
    Document* UseTemplate(const std::string& templatePath, std::string& why);
    void Problem(const Document& doc, const std::string& pointer, const std::string& message);
    void ReportHeldBack();
    float StepPhase();

    // Building.
    SceneObject* MakeObject(Scene& scene, const Node& node, SceneObject* parent, bool stored);
    void ApplyFields(Document& doc, const std::vector<SceneObject*>& roots);
    SceneObject* BuildAll(Scene& scene);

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
    std::vector<PendingRef> pending_;  // kept for building: patches name them by index
    std::vector<std::string> errors_;
    std::vector<std::string> heldBack_;  // a failed template's own problems
    std::unique_ptr<CheckRefs> checkRefs_;
    std::unordered_map<const ComponentType*, std::unique_ptr<Component>> scratch_;

    // While building, by node slot: the object made and where its own components start in madeComponents_.
    std::vector<SceneObject*> made_;
    std::vector<size_t> firstComponent_;
    std::vector<Component*> madeComponents_;
    std::map<std::string, SceneObject*> stored_;
    std::string buildError_;
};

// Splits "/A/B:Type" into the object path and the type ("" when none).
void SplitComponentPath(const std::string& path, std::string& objectPath, std::string& typeName);
// "/A/B" into its names; false when the path is not absolute or has an empty name.
bool SplitObjectPath(const std::string& path, std::vector<std::string>& names);

// The .json files in `dir` (and below it when `recursive`), relative to it, sorted.
std::vector<std::string> JsonFilesIn(const std::filesystem::path& dir, bool recursive);

}  // namespace wp::scenefile
