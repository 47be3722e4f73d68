#include "platform/scene/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene/Loader.h"
#include "platform/scene/ProjectFile.h"
#include "platform/scene/SceneFiles.h"

namespace wp {
namespace {


// Problems in the order found, each once (a broken template shows up from every scene using it).
class Problems {
public:
    void Add(const std::string& line) {
        if (seen_.insert(line).second) lines_.push_back(line);
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::set<std::string> seen_;
    std::vector<std::string> lines_;
};

}  // namespace

int CheckContent(const std::string& contentRoot, std::ostream& report) {
    std::string savedRoot = Assets::ContentRoot();
    Assets::SetContentRoot(contentRoot);
    Assets::ClearCache();
    Problems problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(contentRoot, ec)) problems.Add(contentRoot + ": no such content folder");

    std::vector<std::string> scenes = scenefile::JsonFilesIn(std::filesystem::path(contentRoot) / "scenes", false);
    std::vector<std::string> templates = scenefile::JsonFilesIn(std::filesystem::path(contentRoot) / "templates", true);

    // The project's layers name what scene files refer to, as they will at start-up.
    ProjectSettings project;
    std::vector<std::string> projectErrors;
    ReadProjectFile(contentRoot, project, projectErrors);
    for (const std::string& e : projectErrors) problems.Add(e);
    const Layers::Table savedLayers = Layers::Snapshot();
    DefineProjectLayers(project);
    std::map<std::string, int> listed;  // scene file -> its build index in the project
    for (size_t i = 0; i < project.scenes.size(); ++i) {
        std::string path = SceneContentPath(project.scenes[i]);
        listed.emplace(path, int(i));
        if (std::find(scenes.begin(), scenes.end(), project.scenes[i] + ".json") == scenes.end())
            problems.Add(contentRoot + "/project.json: /scenes/" + std::to_string(i) + ": no scene file " + contentRoot +
                         "/" + path);
    }

    std::map<int, std::string> byIndex;
    for (const std::string& name : scenes) {
        std::string path = "scenes/" + name;
        auto job = std::make_shared<SceneFileJob>(path);
        bool good = job->PrepareAll();
        for (const std::string& e : job->Errors()) problems.Add(e);
        int index = job->BuildIndex();
        if (auto it = listed.find(path); it != listed.end() && index >= 0 && index != it->second) {
            problems.Add(contentRoot + "/" + path + ": /buildIndex: expected " + std::to_string(it->second) +
                         ", its place in the project's scene list, got " + std::to_string(index));
            good = false;
        }
        if (index >= 0) {
            auto [it, fresh] = byIndex.emplace(index, path);
            if (!fresh) {
                problems.Add(contentRoot + "/" + path + ": /buildIndex: build index " + std::to_string(index) +
                             " is also used by " + contentRoot + "/" + it->second);
                good = false;
            }
        }
        if (!good) continue;
        // Built in a scene of its own: what components log while the scene comes up counts too.
        LogCapture log;
        {
            Scene scene;
            scene.RegisterScene(index, [job]() -> std::unique_ptr<SceneLoadJob> {
                struct Ready final : SceneLoadJob {
                    std::shared_ptr<SceneFileJob> job;
                    float Prepare() override { return 1; }
                    void Build(Scene& s) override { job->Build(s); }
                };
                auto ready = std::make_unique<Ready>();
                ready->job = job;
                return ready;
            });
            scene.LoadSceneNow(index);
        }
        for (const std::string& e : log.Errors()) problems.Add(contentRoot + "/" + path + ": while building: " + e);
    }

    for (const std::string& name : templates) {
        std::string path = "templates/" + name.substr(0, name.size() - 5);
        scenefile::Loader loader(path, true, 1 << 30);
        while (!loader.Finished()) loader.Step();
        for (const std::string& e : loader.Errors()) problems.Add(e);
    }

    for (const std::string& line : problems.Lines()) report << line << "\n";
    int count = static_cast<int>(problems.Lines().size());
    report << "checked " << scenes.size() << " scene" << (scenes.size() == 1 ? "" : "s") << " and "
           << templates.size() << " template" << (templates.size() == 1 ? "" : "s") << ": " << count << " problem"
           << (count == 1 ? "" : "s") << "\n";
    Assets::ClearCache();
    Assets::SetContentRoot(savedRoot);
    Layers::Restore(savedLayers);
    return count;
}

}  // namespace wp
