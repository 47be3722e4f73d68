/*
 * Checks a whole content folder in one run and writes the problems, the files nothing reads and a
 * summary to a stream. CheckContent points Assets at the folder and lists its JSON files. It
 * handles the project file first, because that defines the layers and the scene list the later
 * checks look at, then scenes, templates and the rest. One Checker lives through the run and
 * carries what files share: the problem lines, the build indices met so far and the project's
 * scenes. Guarded wraps each check so that a failing file does not stop the others. The asset root
 * and layer table are put back at the end.
 */
#include "platform/scene/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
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
    // The set only answers whether a line is new; the order comes from the vector, since a set
    // would sort.
    void Add(const std::string& line) {
        if (seen_.insert(line).second) lines_.push_back(line);
    }
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::set<std::string> seen_;
    std::vector<std::string> lines_;
};

// How many files of each kind were checked, in the order the kinds were first met.
class Tally {
public:
    void Count(const std::string& name, const std::string& plural) {
        // try_emplace leaves an existing count alone, so a name enters order_ once, with the
        // plural given the first time.
        auto [it, fresh] = counts_.try_emplace(name, 0);
        if (fresh) order_.push_back({name, plural});
        ++it->second;
    }
    // "1 scene, 2 templates and 9 animal models"
    std::string Text() const {
        std::string out;
        for (size_t i = 0; i < order_.size(); ++i) {
            // With three kinds, the second gets ", " before it and the third " and "; a single
            // kind gets neither.
            if (i) out += i + 1 == order_.size() ? " and " : ", ";
            int n = counts_.at(order_[i].first);
            out += std::to_string(n) + " " + (n == 1 ? order_[i].first : order_[i].second);
        }
        return out;
    }

private:
    std::map<std::string, int> counts_;
    std::vector<std::pair<std::string, std::string>> order_;
};

// Runs one file's check; anything it throws is one problem of that file.
template <class F>
void Guarded(const std::string& shown, Problems& problems, F&& check) {
    try {
        check();
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, so that running out of memory keeps its
        // own wording.
        problems.Add(json::Message(shown, "", "not enough memory to check the file"));
    } catch (const std::exception& e) {
        problems.Add(json::Message(shown, "", std::string("cannot check the file: ") + e.what()));
    }
}

// Carries what one file's check must know about the others. Project has to run before Scene,
// because it fills listed_ and defines the layers that scene files name.
class Checker {
public:
    explicit Checker(std::string root) : root_(std::move(root)) {}

    // The project's layers name what scene files refer to, as they will at
    // start-up; its scene list must name scene files that say the same index.
    void Project() {
        std::vector<std::string> errors;
        ReadProjectFile(root_, project_, errors);
        for (const std::string& e : errors) problems.Add(e);
        DefineProjectLayers(project_);
        // emplace keeps the first entry, so a scene listed twice is expected at its earlier place.
        for (size_t i = 0; i < project_.scenes.size(); ++i) listed_.emplace(SceneContentPath(project_.scenes[i]), int(i));
        for (const std::string& line : MissingProjectScenes(root_, project_.scenes)) problems.Add(line);
    }

    void Scene(const std::string& path) {
        auto job = std::make_shared<SceneFileJob>(path);
        bool good = job->PrepareAll();
        for (const std::string& e : job->Errors()) problems.Add(e);
        int index = job->BuildIndex();
        // A scene the project does not list may have any index. One listed third is expected at 2,
        // so a file that says 5 is a problem and is not built.
        if (auto it = listed_.find(path); it != listed_.end() && index >= 0 && index != it->second) {
            problems.Add(json::Message(Shown(path), "/buildIndex",
                                       "expected " + std::to_string(it->second) +
                                           ", its place in the project's scene list, got " + std::to_string(index)));
            good = false;
        }
        if (index >= 0) {
            // The first file with an index stays its owner: if a, b and c all say 4, b and c each
            // get a line, and both lines name a.
            auto [it, fresh] = byIndex_.emplace(index, path);
            if (!fresh) {
                problems.Add(json::Message(Shown(path), "/buildIndex",
                                           "build index " + std::to_string(index) + " is also used by " +
                                               Shown(it->second)));
                good = false;
            }
        }
        if (good) Build(path, job, index);
    }

    void Template(const std::string& path) {
        // The loader adds ".json" to a template path itself, so the five characters come off here:
        // "templates/rabbit.json" becomes "templates/rabbit". The huge slice size lets one step
        // take the objects together, as no frame is waiting.
        scenefile::Loader loader(path.substr(0, path.size() - 5), true, 1 << 30);
        while (!loader.Finished()) loader.Step();
        for (const std::string& e : loader.Errors()) problems.Add(e);
    }

    void Other(const ContentFiles::Kind& kind, const std::string& path) {
        std::vector<std::string> lines;
        kind.check(path, lines);
        for (const std::string& line : lines) problems.Add(line);
    }

    std::string Shown(const std::string& path) const { return ShownPath(root_ + "/" + path); }

    Problems problems;

private:
    // Built in a scene of its own: what components log while the scene comes up counts too.
    void Build(const std::string& path, std::shared_ptr<SceneFileJob> job, int index) {
        LogCapture log;
        {
            // The inner block destroys the scene while log still captures, so errors logged during
            // its teardown are counted too.
            wp::Scene scene;
            // The scene asks for a load job, but this file has already been prepared. Ready
            // reports 1 at once and passes Build on to the shared job, so nothing is read twice.
            scene.RegisterScene(index, [job]() -> std::unique_ptr<SceneLoadJob> {
                struct Ready final : SceneLoadJob {
                    std::shared_ptr<SceneFileJob> job;
                    float Prepare() override { return 1; }
                    void Build(wp::Scene& s) override { job->Build(s); }
                };
                auto ready = std::make_unique<Ready>();
                ready->job = job;
                return ready;
            });
            scene.LoadSceneNow(index);
        }
        // Searching backwards from position 0 tests for a prefix only. A line that already names
        // this file stays as it is; others get the file's name in front.
        for (const std::string& e : log.Errors())
            problems.Add(e.rfind(Shown(path) + ": ", 0) == 0 ? e : json::Message(Shown(path), "", "while building: " + e));
    }

    std::string root_;
    std::map<int, std::string> byIndex_;
    ProjectSettings project_;
    std::map<std::string, int> listed_;  // scene file -> its build index in the project
};

bool IsScene(const std::string& path) {
    // 7 is the length of "scenes/". "scenes/farm.json" has no slash after it and passes;
    // "scenes/old/farm.json" has one at 10 and is not a scene.
    return path.rfind("scenes/", 0) == 0 && path.find('/', 7) == std::string::npos;
}

}  // namespace

std::vector<std::string> MissingProjectScenes(const std::string& contentRoot, const std::vector<std::string>& scenes) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string path = SceneContentPath(scenes[i]);
        std::error_code ec;
        // The error_code form does not throw, so a path that cannot be examined is reported like a
        // missing file.
        if (!std::filesystem::is_regular_file(std::filesystem::path(contentRoot) / path, ec))
            lines.push_back(json::Message(ShownPath(contentRoot + "/project.json"), "/scenes/" + std::to_string(i),
                                          "no scene file " + ShownPath(contentRoot + "/" + path)));
    }
    return lines;
}

int CheckContent(const std::string& contentRoot, std::ostream& report) {
    std::string savedRoot = Assets::ContentRoot();
    Assets::SetContentRoot(contentRoot);
    // Assets cached under the previous root must not answer for files of this one.
    Assets::ClearCache();
    Checker check(contentRoot);
    Tally tally;
    std::vector<std::string> unread;
    std::error_code ec;
    // A missing folder does not end the run: the file list comes out empty and the summary is
    // still written.
    if (!std::filesystem::is_directory(contentRoot, ec))
        check.problems.Add(ShownPath(contentRoot) + ": no such content folder");

    // Scenes first, then templates, then the rest, each in name order.
    std::vector<std::string> files;
    {
        // What cannot be listed or read (a pipe, a link loop, a locked folder) is a problem too.
        LogCapture listing;
        files = scenefile::JsonFilesIn(contentRoot, true);
        for (const std::string& line : listing.Errors()) check.problems.Add(line);
    }
    // Both partitions are stable, so the sorted order survives within each group. The second
    // starts where the scenes end and leaves them in front.
    std::stable_partition(files.begin(), files.end(), IsScene);
    std::stable_partition(std::find_if_not(files.begin(), files.end(), IsScene), files.end(),
                          [](const std::string& p) { return p.rfind("templates/", 0) == 0; });
    // Taken before Project runs, since that replaces layer definitions the caller may still need.
    const Layers::Table savedLayers = Layers::Snapshot();
    Guarded(check.Shown("project.json"), check.problems, [&] { check.Project(); });
    for (const std::string& path : files) {
        std::string shown = check.Shown(path);
        // Counted only, because Project has already read it before this loop.
        if (path == "project.json") {
            tally.Count("project file", "project files");
        } else if (IsScene(path)) {
            tally.Count("scene", "scenes");
            Guarded(shown, check.problems, [&] { check.Scene(path); });
        } else if (path.rfind("templates/", 0) == 0) {
            tally.Count("template", "templates");
            Guarded(shown, check.problems, [&] { check.Template(path); });
        } else if (const ContentFiles::Kind* kind = ContentFiles::Find(path)) {
            tally.Count(kind->name, kind->plural);
            Guarded(shown, check.problems, [&] { check.Other(*kind, path); });
        } else {
            // Kept apart from the problems, so an unread file does not raise the returned count.
            unread.push_back(shown);
        }
    }

    for (const std::string& line : check.problems.Lines()) report << line << "\n";
    for (const std::string& file : unread) report << file << ": not checked: nothing in the program reads it\n";
    // Counts distinct lines: a template problem met through three scenes counts once.
    int count = static_cast<int>(check.problems.Lines().size());
    std::string what = tally.Text();
    report << "checked " << (what.empty() ? "no content files" : what) << ": " << count << " problem"
           << (count == 1 ? "" : "s") << "\n";
    // Emptied before the old root returns, so nothing loaded from the checked folder is found
    // under it.
    Assets::ClearCache();
    Assets::SetContentRoot(savedRoot);
    Layers::Restore(savedLayers);
    return count;
}

}  // namespace wp
