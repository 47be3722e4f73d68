#include "game/frontend/NameTable.h"

#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"

namespace game {

namespace {

using Json = nlohmann::json;

std::string Got(const Json& v) {
    if (v.is_array()) return "an array of " + std::to_string(v.size());
    if (v.is_object()) return "an object";
    if (v.is_null()) return "null";
    return v.dump();
}

bool ReadList(const Json& doc, const char* member, const std::string& file, std::vector<Loc>& out,
              std::string& error) {
    if (!doc.contains(member)) return true;
    const Json& list = doc[member];
    std::string pointer = std::string("/") + member;
    if (!list.is_array()) {
        error = file + ": " + pointer + ": expected an array of name records, got " + Got(list);
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        std::string at = pointer + "/" + std::to_string(i);
        const Json& rec = list[i];
        if (!rec.is_object() || !rec.contains("values")) {
            error = file + ": " + at + ": expected an object with \"values\", got " + Got(rec);
            return false;
        }
        const Json& values = rec["values"];
        bool ok = values.is_array() && values.size() == kLanguages;
        for (size_t k = 0; ok && k < values.size(); ++k) ok = values[k].is_string();
        if (!ok) {
            error = file + ": " + at + "/values: expected an array of " + std::to_string(kLanguages) +
                    " strings, got " + Got(values);
            return false;
        }
        Loc loc;
        for (int k = 0; k < kLanguages; ++k) loc.values[size_t(k)] = values[size_t(k)].get<std::string>();
        if (loc.values[0].empty()) {
            error = file + ": " + at + "/values/0: the English name (the lookup key) is empty";
            return false;
        }
        out.push_back(std::move(loc));
    }
    return true;
}

}  // namespace

bool ParseNameTable(const std::string& text, const std::string& fileName, NameTable& out, std::string& error) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = fileName + ": (file): not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = fileName + ": (file): expected an object with \"creatures\" and \"collects\"";
        return false;
    }
    for (auto& [key, value] : doc.items()) {
        (void)value;
        if (key != "creatures" && key != "collects") {
            error = fileName + ": /" + key + ": unknown member (expected \"creatures\" or \"collects\")";
            return false;
        }
    }
    NameTable table;
    if (!ReadList(doc, "creatures", fileName, table.creatures, error)) return false;
    if (!ReadList(doc, "collects", fileName, table.collects, error)) return false;
    out = std::move(table);
    return true;
}

void RegisterNameTableLoader() {
    wp::Assets::RegisterLoader(NameTable::kAssetKind, [](const std::string& fullPath, std::string& error)
                                                          -> std::shared_ptr<const void> {
        std::ifstream in(fullPath, std::ios::binary);
        if (!in) {
            error = fullPath + ": cannot open the names table";
            return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        auto table = std::make_shared<NameTable>();
        if (!ParseNameTable(ss.str(), fullPath, *table, error)) return nullptr;
        return table;
    });
}

}  // namespace game
