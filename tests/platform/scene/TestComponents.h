/*
 * Supplies components whose fields are described by name, so that scene files can fill them and
 * tests can read the result back. Each Describe ties a name in the file to a member, and
 * RegisterTestTypes makes the types and the test asset loader known, which has to happen before a
 * file that uses them is loaded. Probe and Counted record into function-level statics that outlive
 * a single test, so a test should clear them or compare against an earlier value.
 */
#pragma once
// Component types for the scene-file tests: together they carry every kind of
// field a scene file can set.

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Layers.h"
#include "platform/core/Scene.h"

namespace wptest {

enum class Mood { Calm, Angry, Scared };
// The value is unused; its type selects the overload. Names must stay in the order of the
// enumerators, since index 1 stands for Mood::Angry. The array is static so the returned span
// stays valid.
inline std::span<const char* const> EnumNames(Mood) {
    static const char* const names[] = {"Calm", "Angry", "Scared"};
    return names;
}

struct Loot {
    std::string item;
    int count = 1;
    wp::vec3 spot{0};
    static void Describe(wp::FieldBuilder<Loot>& b) {
        b.Field("item", &Loot::item).Field("count", &Loot::count).Field("spot", &Loot::spot);
    }
};

// A stand-in asset: the loader reads the file's text.
struct TestClip {
    // Must match the name RegisterTestTypes gives its loader.
    static constexpr const char* kAssetKind = "testclip";
    std::string text;
};

class Target : public wp::Component {
    WP_COMPONENT(Target)
    int hits = 0;
    static void Describe(wp::TypeBuilder<Target>& t) { t.Field("hits", &Target::hits); }
};

class Other : public wp::Component {
    WP_COMPONENT(Other)
};

// Several defaults are not zero, such as count 3 and v3 {1, 2, 3}, so a field left out of a file
// can be told from one set to zero.
class Everything : public wp::Component {
    WP_COMPONENT(Everything)
    bool flag = false;
    int count = 3;
    float speed = 1.5f;
    std::string label = "x";
    wp::vec2 v2{0};
    wp::vec3 v3{1, 2, 3};
    wp::vec4 v4{0};
    wp::quat turn{1, 0, 0, 0};
    wp::Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> numbers;
    std::array<std::string, 3> words{"a", "b", "c"};
    std::vector<Loot> loot;
    Loot main;
    wp::SceneObject* other = nullptr;
    wp::SceneObject* prefab = nullptr;
    Target* target = nullptr;
    wp::Asset<TestClip> clip;
    std::vector<std::vector<float>> grid;
    std::vector<wp::SceneObject*> list;
    wp::LayerMaskField collisionLayers;
    wp::LayerMaskField seen = ~wp::LayerMask{0};

    // A new member needs an entry here as well, or a file cannot set it by name.
    static void Describe(wp::TypeBuilder<Everything>& t) {
        t.Field("flag", &Everything::flag).Field("count", &Everything::count).Field("speed", &Everything::speed);
        t.Field("label", &Everything::label).Field("v2", &Everything::v2).Field("v3", &Everything::v3);
        t.Field("v4", &Everything::v4).Field("turn", &Everything::turn).Field("tint", &Everything::tint);
        t.Field("mood", &Everything::mood).Field("numbers", &Everything::numbers).Field("words", &Everything::words);
        t.Field("loot", &Everything::loot).Field("main", &Everything::main).Field("other", &Everything::other);
        t.Field("prefab", &Everything::prefab).Field("target", &Everything::target).Field("clip", &Everything::clip);
        t.Field("grid", &Everything::grid).Field("list", &Everything::list);
        t.Field("collisionLayers", &Everything::collisionLayers).Field("seen", &Everything::seen);
    }
};

// Writes "<name>.Create target=<resolved>" when created, to check order and references.
class Probe : public wp::Component {
    WP_COMPONENT(Probe)
    Target* target = nullptr;
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> j;
        return j;
    }
    static void Describe(wp::TypeBuilder<Probe>& t) { t.Field("target", &Probe::target); }

protected:
    void OnCreate() override {
        // A Target with hits 7 gives "Door target=7" for an object named Door, and a null target
        // gives "Door no target". Reading hits here shows whether the target's fields were filled
        // before creation.
        Journal().push_back(Object()->Name() + (target ? " target=" + std::to_string(target->hits) : " no target"));
    }
};

// Counts how many are made, to show a file's components are made once.
class Counted : public wp::Component {
    WP_COMPONENT(Counted)
    int value = 0;
    static int& Made() {
        static int n = 0;
        return n;
    }
    Counted() { ++Made(); }
    static void Describe(wp::TypeBuilder<Counted>& t) { t.Field("value", &Counted::value); }
};

inline void RegisterTestTypes() {
    wp::TypeOf<Target>();
    wp::TypeOf<Counted>();
    wp::TypeOf<Other>();
    wp::TypeOf<Everything>();
    wp::TypeOf<Probe>();
    // The returned shared_ptr<const void> still destroys the object as a TestClip, because the
    // deleter travels with the pointer.
    wp::Assets::RegisterLoader("testclip", [](const std::string& full, std::string& error) -> std::shared_ptr<const void> {
        std::ifstream in(full);
        if (!in) {
            error = "cannot open " + full;
            return nullptr;
        }
        auto clip = std::make_shared<TestClip>();
        // Takes the first line without its line break. An empty file therefore gives a clip with
        // empty text, not an error.
        std::getline(in, clip->text);
        return clip;
    });
}

}  // namespace wptest
