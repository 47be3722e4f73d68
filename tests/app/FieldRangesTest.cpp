// Valid ranges of content values: every number field of every engine and
// game component declares one, scene files beyond either end are refused by
// the loader and by the content check with the file and the field named, and
// settings set by code beyond them never reach Recast.

#include <algorithm>
#include <cmath>
#include <sstream>

#include <gtest/gtest.h>

#include "app/RegisterEngine.h"
#include "platform/core/ComponentType.h"
#include "platform/core/Log.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Terrain.h"
#include "platform/scene/ContentCheck.h"
#include "platform/scene/FieldJson.h"
#include "platform/scene/SceneFiles.h"
#include "tests/platform/scene/TempContent.h"

using namespace wp;
using wp::scenefile::Json;
using wptest::Files;
using wptest::TempContent;

namespace {

// One number field (or one component of a vector field) as the loader sees it.
struct NumberField {
    std::string type;     // component type
    std::string pointer;  // inside the component: "/settings/agentRadius", "/size"
    int component = -1;   // of a vector or colour; -1 for a plain number
    int components = 1;
    Range range;
    bool integer = false;
    // Arrays of a fixed length on the way (pointer, length): a file must give them whole.
    std::vector<std::pair<std::string, size_t>> fixedArrays;

    // Gives the path the loader's errors use: component 1 of "/size" becomes "/size/1", while a
    // plain number keeps its pointer unchanged.
    std::string Where() const { return component < 0 ? pointer : pointer + "/" + std::to_string(component); }
};

// Walks a component's fields and lists every number in them; arrays are
// looked at through one element, so an empty array's elements count too.
class NumberFields final : public FieldVisitor {
public:
    // Entries are appended to the caller's list, which must outlive the walk; several walks can
    // therefore gather into one list.
    NumberFields(std::string type, std::vector<NumberField>& out) : type_(std::move(type)), out_(out) {}

    void Value(const char*, bool&) override {}
    void Value(const char* n, int&, const Range& r) override { Add(n, r, 1, true); }
    void Value(const char* n, float&, const Range& r) override { Add(n, r, 1, false); }
    void Value(const char*, std::string&) override {}
    void Value(const char* n, vec2&, const Range& r) override { Add(n, r, 2, false); }
    void Value(const char* n, vec3&, const Range& r) override { Add(n, r, 3, false); }
    void Value(const char* n, vec4&, const Range& r) override { Add(n, r, 4, false); }
    void Value(const char*, quat&) override {}
    void Value(const char* n, Color&, const Range& r) override { Add(n, r, 4, false); }
    void Object(const char*, SceneObject*&) override {}
    void ComponentRef(const char*, Component*&, const RefTarget&) override {}
    void AssetField(const char*, AssetRef&, std::string_view) override {}
    void Enum(const char*, int&, std::span<const char* const>) override {}
    void Array(const char* n, ArrayAccess& a) override {
        if (a.Resizable() && a.Size() == 0) a.Resize(1);
        if (a.Size() == 0) return;
        path_.push_back(Token(n));
        if (!a.Resizable()) fixed_.push_back({Here(), a.Size()});
        path_.push_back("/0");
        a.VisitElement(0, *this);
        path_.pop_back();
        if (!a.Resizable()) fixed_.pop_back();
        path_.pop_back();
    }
    void Record(const char* n, RecordAccess& r) override {
        path_.push_back(Token(n));
        r.VisitFields(*this);
        path_.pop_back();
    }

private:
    // An element's own fields have no name: it is the element itself.
    static std::string Token(const char* n) { return n[0] ? json::PointerToken(n) : ""; }
    std::string Here() const {
        std::string at;
        for (const std::string& p : path_) at += p;
        return at;
    }
    void Add(const char* n, const Range& r, int components, bool integer) {
        std::string at = Here() + Token(n);
        if (components == 1) out_.push_back({type_, at, -1, 1, r, integer, fixed_});
        for (int i = 0; components > 1 && i < components; ++i)
            out_.push_back({type_, at, i, components, r, integer, fixed_});
    }

    std::string type_;
    std::vector<NumberField>& out_;
    std::vector<std::string> path_;
    std::vector<std::pair<std::string, size_t>> fixed_;
};

// Every component type of a run: the engine's and the game's, through the one list.
void RegisterAllTypes() { app::RegisterAll(); }

std::vector<NumberField> AllNumberFields() {
    RegisterAllTypes();
    std::vector<NumberField> out;
    for (const ComponentType* type : ComponentRegistry::All()) {
        if (!type->create) continue;
        std::unique_ptr<Component> c = type->create();
        NumberFields walk(type->name, out);
        type->VisitFields(*c, walk);
    }
    return out;
}

// A value every range holds: 0 when it may, else its lower end (or just above it).
double Inside(const Range& r) {
    // With no finite lower end, 0 can only be missing because it lies above the upper end, so the
    // upper end is the value to use. For a range from 0.02 to 10 the result is 0.02.
    if (r.Contains(0.0)) return 0;
    if (!std::isfinite(r.min)) return r.max;
    // The step is taken in float, as the fields are floats: the next double above the end would
    // round back onto it when stored.
    return r.minExcluded ? double(std::nextafter(float(r.min), INFINITY)) : r.min;
}

// The component with `value` in the field and every other field at its default.
Json BareComponentWith(const NumberField& f, const Json& value) {
    Json c = {{"$type", f.type}};
    if (f.component < 0) {
        c[Json::json_pointer(f.pointer)] = value;
        return c;
    }
    Json whole = Json::array();
    for (int i = 0; i < f.components; ++i) whole.push_back(i == f.component ? value : Json(Inside(f.range)));
    c[Json::json_pointer(f.pointer)] = whole;
    return c;
}

// A component of the field's type holding `value` in the field (the rest at
// defaults); a fixed-length array on the way is filled up to its length with
// copies of its first element holding a value inside the range.
Json ComponentWith(const NumberField& f, const Json& value) {
    Json c = BareComponentWith(f, value);
    const Json good = BareComponentWith(f, Json(Inside(f.range)));
    for (const auto& [at, length] : f.fixedArrays) {
        Json& array = c[Json::json_pointer(at)];
        while (array.size() < length) array.push_back(good[Json::json_pointer(at + "/0")]);
    }
    return c;
}

// One object with one component fixes the start of each expected error path at
// "/objects/0/components/0".
std::string SceneWith(const Json& component) {
    Json scene = {{"buildIndex", 0}, {"objects", Json::array({{{"name", "A"}, {"components", {component}}}})}};
    return scene.dump();
}

// Just outside each finite end: the next float (or integer) beyond it, or the end itself when it is excluded.
std::vector<std::pair<Json, std::string>> BadEnds(const NumberField& f) {
    // Holds at most two pairs of value and end name; a field with no finite end yields none and so
    // makes no row.
    std::vector<std::pair<Json, std::string>> out;
    if (std::isfinite(f.range.min)) {
        // The 64-bit step cannot overflow at the limits of int. A minimum of 2 gives 1; an
        // excluded minimum is itself the bad value.
        if (f.integer) out.push_back({Json(int64_t(f.range.min) - (f.range.minExcluded ? 0 : 1)), "min"});
        else if (f.range.minExcluded) out.push_back({scenefile::FloatJson(float(f.range.min)), "min"});
        else out.push_back({scenefile::FloatJson(std::nextafter(float(f.range.min), -INFINITY)), "min"});
    }
    if (std::isfinite(f.range.max)) {
        // The upper end counts as part of the range, so the bad value lies one step past it: 2049
        // gives 2050.
        if (f.integer) out.push_back({Json(int64_t(f.range.max) + 1), "max"});
        else out.push_back({scenefile::FloatJson(std::nextafter(float(f.range.max), INFINITY)), "max"});
    }
    return out;
}

}  // namespace

TEST(FieldRanges, EveryNumberFieldOfTheEngineAndTheGameDeclaresItsRange) {
    std::vector<NumberField> fields = AllNumberFields();
    for (const char* type : {"Creature", "Level", "CreatureHealther", "AD", "simpleFPSCamera", "EnergyBarFollowObject"})
        EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [&](const NumberField& f) { return f.type == type; }))
            << type << " is among the types walked";
    ASSERT_FALSE(fields.empty());
    for (const NumberField& f : fields)
        EXPECT_TRUE(f.range.Declared()) << f.type << f.Where() << " has no declared range";
}

TEST(FieldRanges, NewComponentsHoldValuesInsideTheirRanges) {
    RegisterAllTypes();
    for (const ComponentType* type : ComponentRegistry::All()) {
        if (!type->create) continue;
        std::unique_ptr<Component> c = type->create();
        std::vector<std::string> bad = OutOfRange([&](FieldVisitor& v) { type->VisitFields(*c, v); });
        EXPECT_TRUE(bad.empty()) << type->name << ": " << (bad.empty() ? "" : bad.front());
    }
}

// Every finite end of every range, just beyond it: one row each, through the
// loader and through the content check, one problem at the field saying the range.
TEST(FieldRanges, EachEndOfEachRangeIsRefusedByTheLoaderAndTheContentCheck) {
    struct Row {
        std::string file, scene, message;  // message: after "<file>: "
    };
    std::vector<Row> rows;
    for (const NumberField& f : AllNumberFields())
        for (auto& [value, end] : BadEnds(f)) {
            Json scene = Json::parse(SceneWith(ComponentWith(f, value)));
            scene["buildIndex"] = rows.size();
            std::string number = std::to_string(rows.size());
            rows.push_back({"scenes/row" + std::string(4 - number.size(), '0') + number + ".json", scene.dump(),
                            "/objects/0/components/0" + f.Where() + ": expected " +
                                (f.integer ? "an integer " : "a number ") + f.range.Text() + ", got " +
                                json::Describe(value)});
        }
    ASSERT_GT(rows.size(), 300u);  // the engine's and the game's types are all registered

    Files files;
    for (const Row& r : rows) files[r.file] = r.scene;
    TempContent content(files);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scene);
        SceneFileJob job(r.file);
        EXPECT_FALSE(job.PrepareAll());
        EXPECT_EQ(job.Errors(), std::vector<std::string>{content.Root() + "/" + r.file + ": " + r.message});
    }
    std::ostringstream report;
    EXPECT_EQ(CheckContent(content.Root(), report), int(rows.size()));
    std::istringstream in(report.str());
    std::string line;
    for (const Row& r : rows) {
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, content.Root() + "/" + r.file + ": " + r.message);
    }
}

// The values that crashed a library or asked for gigabytes, and what a
// designer reads about them.
struct BadValue {
    const char* type;
    const char* member;  // JSON inside the component
    const char* message; // after "<file>: /objects/0/components/0"
};

const BadValue kBadValues[] = {
    {"NavSurface", R"("settings": {"agentRadius": -1})",
     "/settings/agentRadius: expected a number from 0 to 5 (metres), got -1"},
    {"NavSurface", R"("settings": {"detailSampleDistance": -1})",
     "/settings/detailSampleDistance: expected a number from 0 to 100 (metres), got -1"},
    {"NavSurface", R"("settings": {"detailSampleMaxError": 1e-9, "cellHeight": 0})",
     "/settings/cellHeight: expected a number from 0.02 to 10 (metres), got 0"},
    {"NavSurface", R"("settings": {"cellHeight": -0.2})",
     "/settings/cellHeight: expected a number from 0.02 to 10 (metres), got -0.2"},
    {"NavSurface", R"("settings": {"cellSize": 1000000})",
     "/settings/cellSize: expected a number from 0.05 to 10 (metres), got 1000000"},
    {"NavSurface", R"("settings": {"agentMaxSlope": -90})",
     "/settings/agentMaxSlope: expected a number from 0 to 90 (degrees), got -90"},
    {"NavSurface", R"("settings": {"tileCells": 10000000000})",
     "/settings/tileCells: expected an integer from 8 to 1024 (cells), got 10000000000"},
    {"Terrain", R"("resolution": 2147483647)",
     "/resolution: expected an integer from 2 to 2049 (vertices a side), got 2147483647"},
    {"Terrain", R"("resolution": 60000)", "/resolution: expected an integer from 2 to 2049 (vertices a side), got 60000"},
    {"Terrain", R"("sizeX": 0)", "/sizeX: expected a number from 0.01 to 100000 (metres), got 0"},
    {"Terrain", R"("heights": [0, 1e30])", "/heights/1: expected a number from -10000 to 10000 (metres), got 1e+30"},
    {"ParticleEffect", R"("maxParticles": 1e10)",
     "/maxParticles: expected an integer from 0 to 100000 (particles), got 10000000000.0"},
    {"ParticleEffect", R"("duration": 1e-9)", "/duration: expected a number from 0.01 to 3600 (seconds), got 1e-09"},
    {"BoxCollider", R"("size": [1, -1, 1])", "/size/1: expected a number from 0 to 100000 (metres), got -1"},
    {"Camera", R"("targetWidth": 100000)", "/targetWidth: expected an integer from 1 to 4096 (pixels), got 100000"},
    {"Text", R"("color": [1, 1, 2])", "/color/2: expected a number from 0 to 1, got 2"},
    {"Button", R"("onClick": [{"operation": "Play", "intArgument": 1.5}])",
     "/onClick/0/intArgument: expected an integer, got 1.5"},
    // Game values that ran: a rabbit alive at -5, speeds that fling it off the world, ...
    {"CreatureHealther", R"("health": -5)",
     "/health: expected a number above 0 and at most 1000000000 (health points), got -5"},
    {"CreatureHealther", R"("health": 0)",
     "/health: expected a number above 0 and at most 1000000000 (health points), got 0"},
    {"CreatureHealther", R"("health": 1e30)",
     "/health: expected a number above 0 and at most 1000000000 (health points), got 1e+30"},
    {"Creature", R"("walkSpeed": 1e30)", "/walkSpeed: expected a number from 0 to 1000 (units per second), got 1e+30"},
    {"Creature", R"("runSpeed": -1e30)", "/runSpeed: expected a number from 0 to 1000 (units per second), got -1e+30"},
    {"Creature", R"("walkRange": -1)", "/walkRange: expected a number from 0 to 100000 (units), got -1"},
    {"Creature", R"("attackRange": 1e9)", "/attackRange: expected a number from 0 to 1000 (units), got 1000000000.0"},
    {"Creature", R"("attackSpeed": 0)", "/attackSpeed: expected a number above 0 and at most 3600 (seconds), got 0"},
    {"Creature", R"("attackSpeed": -1)", "/attackSpeed: expected a number above 0 and at most 3600 (seconds), got -1"},
    {"Creature", R"("level": -1)", "/level: expected an integer from 0 to 1000000 (level), got -1"},
    {"Level", R"("level": 2147483647)", "/level: expected an integer from 0 to 1000000 (level), got 2147483647"},
    {"Level", R"("runSpeed": 1e30)", "/runSpeed: expected a number from 0 to 1000 (units per second), got 1e+30"},
    {"CreatureDamager", R"("damage": 1e30)",
     "/damage: expected a number from 0 to 1000000 (health points), got 1e+30"},
    {"Level", R"("damage": 1e30)", "/damage: expected an integer from 0 to 1000000 (health points), got 1e+30"},
    {"DisableTimer", R"("tm": -1)", "/tm: expected a number from 0 to 86400 (seconds), got -1"},
    {"DeathManager", R"("range": -1)", "/range: expected a number from 0 to 100000 (units), got -1"},
    {"DeathManager", R"("range": 1e30)", "/range: expected a number from 0 to 100000 (units), got 1e+30"},
    {"AD", R"("time": -1)", "/time: expected a number from 0 to 86400 (seconds), got -1"},
    {"simpleFPSCamera", R"("sensitivity": [1, 1e38])",
     "/sensitivity/1: expected a number from -10000 to 10000 (degrees per look unit), got 1e+38"},
    {"effectSpawnVolume", R"("spawnPosition": [0, 1e30, 0])",
     "/spawnPosition/1: expected a number from -100000 to 100000 (world units), got 1e+30"},
};

// The member text is pasted in unparsed, so the loader sees each number exactly as the table
// spells it; building the scene from Json values could change that spelling.
std::string BadScene(const BadValue& b, size_t buildIndex = 0) {
    return R"({"buildIndex": )" + std::to_string(buildIndex) + R"(, "objects": [{"name": "A", "components": [{"$type": ")" +
           b.type + "\", " + b.member + "}]}]}";
}

TEST(FieldRanges, ValuesThatCrashedOrStarvedALibraryAreNamedByTheLoader) {
    RegisterAllTypes();
    for (const BadValue& b : kBadValues) {
        SCOPED_TRACE(b.member);
        TempContent content(Files{{"scenes/bad.json", BadScene(b)}});
        SceneFileJob job("scenes/bad.json");
        EXPECT_FALSE(job.PrepareAll());
        EXPECT_EQ(job.Errors(),
                  std::vector<std::string>{content.Root() + "/scenes/bad.json: /objects/0/components/0" + b.message});
    }
}

TEST(FieldRanges, TheContentCheckReportsEachOneAndGoesOn) {
    RegisterAllTypes();
    Files files;
    for (size_t i = 0; i < std::size(kBadValues); ++i)
        files["scenes/bad" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".json"] = BadScene(kBadValues[i], i);
    // A good scene is checked (and built) beside them.
    files["scenes/good.json"] = R"({"buildIndex": 99, "objects": [{"name": "G", "components": [
        {"$type": "Terrain", "resolution": 2049, "sizeX": 100, "sizeZ": 100}]}]})";
    TempContent content(files);
    std::ostringstream report;
    int problems = CheckContent(content.Root(), report);
    EXPECT_EQ(problems, int(std::size(kBadValues)));
    std::vector<std::string> lines;
    std::istringstream in(report.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), std::size(kBadValues) + 1) << report.str();
    for (size_t i = 0; i < std::size(kBadValues); ++i) {
        std::string file = content.Root() + "/scenes/bad" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".json";
        EXPECT_EQ(lines[i], file + ": /objects/0/components/0" + kBadValues[i].message);
    }
    EXPECT_EQ(lines.back(), "checked " + std::to_string(std::size(kBadValues) + 1) + " scenes: " +
                                std::to_string(std::size(kBadValues)) + " problems");
}

// Settings that code sets are held to the same ranges before Recast sees them.
TEST(FieldRanges, NavigationSettingsFromCodeOutsideTheirRangesBuildNoMesh) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; each changes one
        // setting and leaves the rest at their defaults.
        void (*set)(NavSettings&);
        const char* line;
    };
    // The last case is a NaN, which compares false with both ends, so a check written only as
    // "below the minimum or above the maximum" would let it through.
    const Case cases[] = {
        {"negative radius", [](NavSettings& s) { s.agentRadius = -1; },
         "nav: settings agentRadius: -1 is not from 0 to 5 (metres); no navigation mesh"},
        {"sample distance", [](NavSettings& s) { s.detailSampleDistance = -1; },
         "nav: settings detailSampleDistance: -1 is not from 0 to 100 (metres); no navigation mesh"},
        {"flat cells", [](NavSettings& s) { s.cellHeight = 0; },
         "nav: settings cellHeight: 0 is not from 0.02 to 10 (metres); no navigation mesh"},
        {"huge cells", [](NavSettings& s) { s.cellSize = 1e6f; },
         "nav: settings cellSize: 1000000 is not from 0.05 to 10 (metres); no navigation mesh"},
        {"not a number", [](NavSettings& s) { s.agentMaxSlope = std::nanf(""); },
         "nav: settings agentMaxSlope: nan is not from 0 to 90 (degrees); no navigation mesh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        SceneObject* ground = scene.CreateObject("Ground");
        // A flat terrain gives the build real ground, so a failure comes from the setting and not
        // from an empty scene.
        ground->AddComponent<Terrain>()->Generate(17, [](float, float) { return 0.0f; });
        NavWorld& nav = scene.GetSystem<NavWorld>();
        nav.buildThreads = 1;
        c.set(nav.settings);
        // Capturing starts after the scene is set up, so the list holds only what the build and
        // the query log.
        LogCapture log;
        EXPECT_FALSE(nav.BuildFromScene().ok);
        EXPECT_EQ(log.Errors(), std::vector<std::string>{c.line});
        // The refused build must also leave no mesh behind: a search at the origin, where the
        // ground lies, finds nothing.
        EXPECT_FALSE(nav.NearestPoint(vec3(0), 5).found);
    }
}

// Settings each in range can still ask too much of one world together: one
// line says so at once, instead of a count past an int or minutes of building.
TEST(FieldRanges, AWorldTooFineForItsSizeSaysSoAtOnce) {
    struct Case {
        float size, cellSize;
        int tileCells, resolution;
        float z;  // where the terrain starts
        const char* says;
    };
    // First case: tiles of 8 cells of 0.05 m are 0.4 m wide, so 20000 m takes 50000 a side, or
    // 2500000000. The distance limits in the last two are both 524288 cells: 262144 m at 0.5 m and
    // about 26214 m at 0.05 m. The third message says 333333344 because floats of that size lie 32
    // apart and the start rounds to it. The last world also has too many tiles, so its expected
    // line shows that distance is judged first.
    const Case cases[] = {
        {20000, 0.05f, 8, 2, 0, "nav: the world has too many tiles (2500000000) for 32-bit polygon references; "
                                "use larger tiles"},
        {1280, 0.05f, 1024, 2049, 0, "nav: the world needs 945562500 voxel columns (at most 33554432); use larger "
                                     "cells or a smaller world"},
        {64, 0.5f, 64, 17, -333333332.0f, "nav: the world reaches 333333344 m from the origin, too far for cells of "
                                       "0.5 m (at most 262144 m)"},
        {100000, 0.05f, 8, 2, 0, "nav: the world reaches 100000 m from the origin, too far for cells of "
                                 "0.05 m (at most 26214 m)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Scene scene;
        SceneObject* ground = scene.CreateObject("Ground");
        ground->transform.SetPosition(vec3(0, 0, c.z));
        Terrain* t = ground->AddComponent<Terrain>();
        // The sides are set before Generate, so the terrain is generated at the size under test.
        t->sizeX = t->sizeZ = c.size;
        t->Generate(c.resolution, [](float, float) { return 0.0f; });
        NavWorld& nav = scene.GetSystem<NavWorld>();
        nav.buildThreads = 1;
        nav.settings.cellSize = c.cellSize;
        nav.settings.tileCells = c.tileCells;
        // The voxel count depends on this radius: 5 m is 100 cells of 0.05 m. The 1280 m world is
        // 25600 cells, or 25 tiles of 1024, a side. The expected 945562500 is the square of 25
        // times 1230, which is 1024 plus a border of 103 cells on both sides.
        nav.settings.agentRadius = 5;
        LogCapture log;
        EXPECT_FALSE(nav.BuildFromScene().ok);
        ASSERT_FALSE(log.Errors().empty());
        // Only the first error is compared, so further lines after it would not fail the test.
        EXPECT_EQ(log.Errors().front(), c.says);
        // The time limit shows that the world was refused by arithmetic on its size, before any
        // long voxel work.
        EXPECT_LT(nav.LastBuild().stats.seconds, 1.0);
    }
}
