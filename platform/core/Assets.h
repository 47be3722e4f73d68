#pragma once
// Asset loading by kind and path. Each service registers the loader of the
// kinds it owns ("clip" by audio, "controller" by animation, ...); scene files
// then fill Asset<T> fields by path. Paths are relative to the content root
// and may not leave it, nor hold a control character. A loader that throws
// fails its asset with one error line, never the program.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Fields.h"

namespace wp {

// Makes the asset from a file; returns nullptr and fills `error` when it cannot.
using AssetLoader = std::function<std::shared_ptr<const void>(const std::string& fullPath, std::string& error)>;

namespace Assets {
void SetContentRoot(std::string root);  // default "content"
const std::string& ContentRoot();
void RegisterLoader(std::string kind, AssetLoader loader);
bool HasLoader(std::string_view kind);
// Loads (or returns the cached) asset; false with `error` set on failure.
// A path that is absolute or climbs out of the content root is refused.
bool Load(std::string_view kind, const std::string& path, AssetRef& out, std::string& error);
// Resolves a content path to a file path, or "" when it is not allowed.
std::string Resolve(std::string_view path);
void ClearCache();

// A typed reference loaded from code, `model = Assets::Get<AnimalDescription>("models/wolf.json", error)`;
// empty (with `error`) when it cannot be loaded.
template <class T>
Asset<T> Get(const std::string& path, std::string& error) {
    Asset<T> out;
    if (!Load(T::kAssetKind, path, out, error)) out.data.reset();
    return out;
}

// Data assets: a kind whose file is one record, a JSON object of the fields R
// lists in its Describe (particle presets, fonts). The scene-file service
// reads them, with its error format (file, JSON pointer, what was expected);
// it installs the reader when it registers, so such assets load wherever the
// scene files do.
using RecordReader = std::function<bool(const std::string& fullPath,
                                        const std::function<void(FieldVisitor&)>& visitFields, std::string& error)>;
void SetRecordReader(RecordReader reader);
bool ReadRecord(const std::string& fullPath, const std::function<void(FieldVisitor&)>& visitFields,
                std::string& error);

template <class R>
void RegisterRecordKind() {
    RegisterLoader(R::kAssetKind, [](const std::string& fullPath, std::string& error) -> std::shared_ptr<const void> {
        auto record = std::make_shared<R>();
        auto visit = [&record](FieldVisitor& v) {
            for (const FieldInfo& f : RecordFields<R>()) f.visit(record.get(), v, f.name.c_str());
        };
        if (!ReadRecord(fullPath, visit, error)) return nullptr;
        return record;
    });
}
}  // namespace Assets

}  // namespace wp
