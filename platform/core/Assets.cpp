#include "platform/core/Assets.h"

#include <map>
#include <new>

#include "platform/core/Files.h"

namespace wp {
namespace {

struct Registry {
    std::string root = "content";
    std::map<std::string, AssetLoader, std::less<>> loaders;
    // kind + '\n' + path. Held for the whole run: a scene load finds the
    // assets the last one used instead of reading them again, so going back
    // and forth between scenes neither re-reads files nor scatters the heap
    // with their freed copies. Bounded by the files content names.
    std::map<std::string, std::shared_ptr<const void>, std::less<>> cache;
    Assets::RecordReader recordReader;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

void Assets::SetContentRoot(std::string root) {
    // The cache is keyed by content path: another root's files are other assets.
    if (root != Reg().root) Reg().cache.clear();
    Reg().root = std::move(root);
}
const std::string& Assets::ContentRoot() { return Reg().root; }
void Assets::RegisterLoader(std::string kind, AssetLoader loader) { Reg().loaders[std::move(kind)] = std::move(loader); }
bool Assets::HasLoader(std::string_view kind) { return Reg().loaders.count(kind) > 0; }
void Assets::ClearCache() { Reg().cache.clear(); }
void Assets::SetRecordReader(RecordReader reader) { Reg().recordReader = std::move(reader); }

bool Assets::ReadRecord(const std::string& fullPath, const std::function<void(FieldVisitor&)>& visitFields,
                        std::string& error) {
    if (!Reg().recordReader) {
        error = fullPath + ": data files need the scene-file service (RegisterSceneComponents)";
        return false;
    }
    return Reg().recordReader(fullPath, visitFields, error);
}

std::string Assets::Resolve(std::string_view path) {
    if (!PathProblem(path).empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return {};
    // Refuse any ".." segment so content can never name files outside its root.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        // For "a/../b" the parts are "a", ".." and "b", and the second refuses the path; a name
        // such as "a..b" passes.
        std::string_view part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == "..") return {};
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return Reg().root + "/" + std::string(path);
}

bool Assets::Load(std::string_view kind, const std::string& path, AssetRef& out, std::string& error) {
    Registry& r = Reg();
    out.path = path;
    out.data.reset();
    if (path.empty()) return true;  // an empty reference is allowed: the field stays unset
    auto loader = r.loaders.find(kind);
    if (loader == r.loaders.end()) {
        error = "no loader for assets of kind '" + std::string(kind) + "'";
        return false;
    }
    if (std::string problem = PathProblem(path); !problem.empty()) {
        error = "asset path '" + ShownPath(path) + "': " + problem;
        return false;
    }
    std::string full = Resolve(path);
    if (full.empty()) {
        error = "asset path '" + path + "' must be relative to the content folder and stay inside it";
        return false;
    }
    std::string key = std::string(kind) + '\n' + path;
    // Looked up without inserting: a path that fails to load leaves nothing behind.
    if (auto it = r.cache.find(key); it != r.cache.end()) {
        out.data = it->second;
        return true;
    }
    std::shared_ptr<const void> data;
    // A loader that throws (out of memory on a huge file) fails this asset, not the program.
    try {
        data = loader->second(full, error);
    } catch (const std::bad_alloc&) {
        error = ShownPath(full) + ": not enough memory to load the file";
    } catch (const std::exception& e) {
        error = ShownPath(full) + ": " + e.what();
    }
    if (!data) {
        if (error.empty()) error = "could not load '" + path + "'";
        return false;
    }
    r.cache[key] = data;
    out.data = data;
    return true;
}

}  // namespace wp
