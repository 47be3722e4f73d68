#include "platform/scene/DataFile.h"

#include <fstream>
#include <sstream>

namespace wp::scenefile {
namespace {

// Data files hold values, never scene objects.
class NoReferences final : public References {
public:
    std::string Object(const std::string&, const std::string&, SceneObject*&) override { return kWhy; }
    std::string Template(const std::string&, const std::string&, SceneObject*&) override { return kWhy; }
    std::string ComponentRef(const std::string&, const std::string&, const RefTarget&, Component*&) override {
        return kWhy;
    }

private:
    static constexpr const char* kWhy = "a data file cannot refer to scene objects";
};

// Big enough for any data file; a scene-sized file here is a mistake.
constexpr std::streamsize kMaxDataBytes = 4 << 20;

}  // namespace

bool ReadDataFile(const std::string& fullPath, Json& out, std::string& error) {
    std::ifstream in(fullPath, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in) {
        error = fullPath + ": cannot read the file";
        return false;
    }
    if (std::streamsize(text.tellp()) > kMaxDataBytes) {
        error = fullPath + ": the file is larger than 4 MB";
        return false;
    }
    out = Json::parse(text.str(), nullptr, false);
    if (out.is_discarded()) {
        error = fullPath + ": not valid JSON";
        return false;
    }
    return true;
}

bool ReadRecordFile(const std::string& fullPath, const std::function<void(FieldVisitor&)>& visitFields,
                    std::string& error) {
    Json j;
    if (!ReadDataFile(fullPath, j, error)) return false;
    if (!j.is_object()) {
        error = fullPath + ": expected an object of fields, got " + Describe(j);
        return false;
    }
    NoReferences refs;
    std::vector<Problem> problems;
    JsonReader reader(refs, problems);
    reader.ReadObject(j, "", visitFields, {}, "the file");
    if (problems.empty()) return true;
    error = fullPath + ": " + problems.front().pointer + ": " + problems.front().message;
    return false;
}

}  // namespace wp::scenefile
