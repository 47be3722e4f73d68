/*
 * Turns the names file into two lists of twelve-language records, refusing the whole file at the
 * first problem. Loading reads the text and hands it to the parser, which checks the shape before
 * it fills the caller's table. The asset loader and the content check share this path, so both
 * accept and reject the same files.
 */
#include "game/frontend/NameTable.h"

#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"

namespace game {

namespace {

using wp::json::Describe;
using wp::json::Node;

// Appends valid records to `out` and stops at the first bad one. Records before it are already in
// `out` by then, so the caller passes a table it can throw away.
bool ReadList(const Node& list, std::vector<Loc>& out) {
    // A missing list counts as empty, so a file holding only "creatures" is valid.
    if (!list.Present()) return true;
    if (!list.IsArray()) return list.Fail("expected an array of name records, got " + Describe(list.Get()));
    for (size_t i = 0; i < list.Size(); ++i) {
        Node rec = list[i];
        if (!rec.IsObject() || !rec["values"].Present())
            return rec.Fail("expected an object with \"values\", got " + Describe(rec.Get()));
        Node values = rec["values"];
        bool ok = values.IsArray() && values.Size() == kLanguages;
        // With a wrong count, say 11 or 13 entries, `ok` is already false and the loop never
        // starts; otherwise it ends at the first entry that is not a string.
        for (size_t k = 0; ok && k < values.Size(); ++k) ok = values[k].Get().is_string();
        if (!ok)
            return values.Fail("expected an array of " + std::to_string(kLanguages) + " strings, got " +
                               Describe(values.Get()));
        Loc loc;
        // Relies on the checks above: exactly twelve entries, all strings.
        for (int k = 0; k < kLanguages; ++k) loc.values[size_t(k)] = values[size_t(k)].Get().get<std::string>();
        // Only the key has to be non-empty; an empty translation is accepted and would be returned
        // as it stands.
        if (loc.values[0].empty()) return values[0].Fail("the English name (the lookup key) is empty");
        out.push_back(std::move(loc));
    }
    return true;
}

bool LoadNameTable(const std::string& fullPath, NameTable& out, std::string& error) {
    std::string text, problem;
    if (!wp::ReadWholeFile(fullPath, wp::kMaxContentFileBytes, text, problem)) {
        error = wp::json::Message(wp::ShownPath(fullPath), "", problem);
        return false;
    }
    return ParseNameTable(text, wp::ShownPath(fullPath), out, error);
}

}  // namespace

bool ParseNameTable(const std::string& text, const std::string& fileName, NameTable& out, std::string& error) {
    wp::json::Value doc;
    if (!wp::json::Parse(text, fileName, doc, error)) return false;
    if (!doc.is_object()) {
        error = wp::json::Message(fileName, "", "expected an object with \"creatures\" and \"collects\", got " +
                                                    Describe(doc));
        return false;
    }
    wp::json::Problems problems(fileName);
    Node root(problems, doc);
    NameTable table;
    // Evaluated left to right and cut short on failure: unknown members first, then creatures,
    // then collects.
    if (!root.OnlyMembers({"creatures", "collects"}) || !ReadList(root["creatures"], table.creatures) ||
        !ReadList(root["collects"], table.collects)) {
        error = problems.First();
        return false;
    }
    // Written only after both lists pass, so on failure the caller's table is left untouched.
    out = std::move(table);
    return true;
}

// Registers the file kind twice, once for loading as an asset and once for the content check.
void RegisterNameTableLoader() {
    wp::Assets::RegisterLoader(NameTable::kAssetKind, [](const std::string& fullPath, std::string& error)
                                                          -> std::shared_ptr<const void> {
        auto table = std::make_shared<NameTable>();
        // Null signals failure to the asset system, with the reason left in `error`.
        if (!LoadNameTable(fullPath, *table, error)) return nullptr;
        return table;
    });
    // Read by the content check like every content file; its names are checked against the scenes apart.
    wp::ContentFiles::Register({"names table", "names tables", [](std::string_view path) { return path == "names.json"; },
                                [](const std::string& path, std::vector<std::string>& problems) {
                                    // Filled only to run the checks, then dropped; the error text
                                    // is what counts here.
                                    NameTable table;
                                    std::string error;
                                    if (!LoadNameTable(wp::Assets::Resolve(path), table, error))
                                        problems.push_back(error);
                                }});
}

}  // namespace game
