/*
 * Text from memory and from a file meet in one reader, which checks the shape of the document and
 * fills a local table that is handed over only when everything passed. The helpers return false
 * through the node's Fail, which records the problem, and the reader reports the first one
 * recorded. The content check runs the same loader, so a file it accepts also loads in the same
 * way elsewhere.
 */
#include "game/frontend/TextTable.h"

#include "platform/core/Assets.h"
#include "platform/core/ContentFiles.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"

namespace game {

namespace {

using wp::json::Describe;
using wp::json::Node;

bool ReadStrings(const Node& node, LanguageStrings& out) {
    // Once ok turns false the loop stops, so a wrong count or a non-string entry is never read as
    // text.
    bool ok = node.IsArray() && node.Size() == kLanguages;
    for (size_t k = 0; ok && k < node.Size(); ++k)
        ok = node[k].Get().is_string() && !node[k].Get().get<std::string>().empty();
    if (!ok)
        return node.Fail("expected an array of " + std::to_string(kLanguages) + " non-empty strings, got " +
                         Describe(node.Get()));
    // Copying starts after every entry has passed, so a failed read leaves out untouched.
    for (size_t k = 0; k < out.size(); ++k) out[k] = node[k].Get().get<std::string>();
    return true;
}

// Twelve lists, each of at least one non-empty name.
bool ReadNameLists(const Node& node, std::array<std::vector<std::string>, kLanguages>& out) {
    if (!node.IsArray() || node.Size() != kLanguages)
        return node.Fail("expected an array of " + std::to_string(kLanguages) + " lists of names, got " +
                         Describe(node.Get()));
    for (size_t k = 0; k < out.size(); ++k) {
        // Failing on the inner node makes the message point at the one bad list instead of the
        // whole array.
        const Node list = node[k];
        bool ok = list.IsArray() && list.Size() > 0;
        for (size_t i = 0; ok && i < list.Size(); ++i)
            ok = list[i].Get().is_string() && !list[i].Get().get<std::string>().empty();
        if (!ok) return list.Fail("expected a list of non-empty names, got " + Describe(list.Get()));
        // This appends, so it relies on the lists being empty on entry, as they are in a fresh
        // TextTable.
        for (size_t i = 0; i < list.Size(); ++i) out[k].push_back(list[i].Get().get<std::string>());
    }
    return true;
}

bool ReadTextTable(const wp::json::Value& doc, const std::string& fileName, TextTable& out, std::string& error) {
    // Checked before the loop below iterates over "texts", which must exist and be an object.
    if (!doc.is_object() || !doc.contains("texts") || !doc["texts"].is_object()) {
        error = wp::json::Message(fileName, "", "expected an object with \"texts\", got " + Describe(doc));
        return false;
    }
    wp::json::Problems problems(fileName);
    Node root(problems, doc);
    // Filled in place of out, so the caller's table keeps its contents on any failure.
    TextTable table;
    bool ok = root.OnlyMembers({"about", "texts", "companionNames", "nameChoices"});
    // Indexing the map creates the entry that ReadStrings then fills; the loop ends at the first
    // bad text, and ok also skips the optional parts after it.
    for (auto it = doc["texts"].begin(); ok && it != doc["texts"].end(); ++it)
        ok = ReadStrings(root["texts"][it.key()], table.texts[it.key()]);
    if (ok && root["companionNames"].Present()) {
        // Records that the optional member was there, since an array of twelve empty strings alone
        // would not say so.
        table.hasCompanionNames = true;
        ok = ReadStrings(root["companionNames"], table.companionNames);
    }
    if (ok && root["nameChoices"].Present()) ok = ReadNameLists(root["nameChoices"], table.nameChoices);
    if (!ok) {
        error = problems.First();
        return false;
    }
    out = std::move(table);
    return true;
}

}  // namespace

bool ParseTextTable(const std::string& text, const std::string& fileName, TextTable& out, std::string& error) {
    wp::json::Value doc;
    return wp::json::Parse(text, fileName, doc, error) && ReadTextTable(doc, fileName, out, error);
}

bool LoadTextTable(const std::string& fullPath, TextTable& out, std::string& error) {
    wp::json::Value doc;
    // The path as shown is used in messages from both the load and the read, so they name the file
    // alike.
    const std::string shown = wp::ShownPath(fullPath);
    return wp::json::Load(fullPath, doc, error, shown) && ReadTextTable(doc, shown, out, error);
}

void RegisterTextTables() {
    wp::ContentFiles::Register({"texts table", "texts tables",
                                [](std::string_view path) { return path.starts_with("texts/") && path.ends_with(".json"); },
                                [](const std::string& path, std::vector<std::string>& problems) {
                                    // The table is dropped after the check; only the error, if
                                    // there is one, is passed on.
                                    TextTable table;
                                    std::string error;
                                    if (!LoadTextTable(wp::Assets::Resolve(path), table, error))
                                        problems.push_back(error);
                                }});
}

}  // namespace game
