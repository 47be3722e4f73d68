#include "platform/scene/DataFile.h"

#include "platform/core/Files.h"

namespace wp::scenefile {
namespace {

// Data files hold values, never scene objects.
class NoReferences final : public References {
public:
    std::string Object(const std::string&, const std::string&, uint32_t&) override { return kWhy; }
    std::string Template(const std::string&, const std::string&, uint32_t&) override { return kWhy; }
    std::string ComponentRef(const std::string&, const std::string&, const RefTarget&, uint32_t&) override {
        return kWhy;
    }

private:
    static constexpr const char* kWhy = "a data file cannot refer to scene objects";
};

// Big enough for any data file; a scene-sized file here is a mistake.
constexpr size_t kMaxDataBytes = size_t(4) << 20;

}  // namespace

bool ReadDataFile(const std::string& fullPath, Json& out, std::string& error) {
    return json::Load(fullPath, out, error, {}, kMaxDataBytes);
}

bool ReadRecordFile(const std::string& fullPath, const std::function<void(FieldVisitor&)>& visitFields,
                    std::string& error) {
    Json j;
    if (!ReadDataFile(fullPath, j, error)) return false;
    const std::string file = ShownPath(fullPath);
    if (!j.is_object()) {
        error = json::Message(file, "", "expected an object of fields, got " + json::Describe(j));
        return false;
    }
    NoReferences refs;
    std::vector<Problem> problems;
    // The record is filled as it is read; what the patch keeps is not needed.
    FieldPatch unused;
    JsonReader reader(refs, problems, unused);
    reader.ReadObject(j, "", visitFields, {}, "the file");
    if (problems.empty()) return true;
    error = json::Message(file, problems.front().pointer, problems.front().message);
    return false;
}

}  // namespace wp::scenefile
