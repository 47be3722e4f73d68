// The companions' name drawn at one press: the list of the language in use,
// English's list for a language without one or an index outside the table,
// never the name already shown while there is another, and the name handed
// on through the scene's binding.

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "game/frontend/RandomName.h"
#include "game/state/Profile.h"
#include "platform/core/Scene.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIRect.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

// A scene with one name picker wired to two separate fields, so a test can tell the name the
// picker writes itself from the one its binding passes on. The scene owns the components; the
// pointers reach into it and hold only while this struct lives.
struct Drawer {
    wp::Scene scene;
    game::RandomName* names = nullptr;
    wp::InputField* field = nullptr;
    wp::InputField* handedTo = nullptr;  // where the binding puts the name

    explicit Drawer(std::vector<game::NameChoices> choices, std::optional<int> language) {
        RegisterAll();
        // With std::nullopt the key is left absent, a different case from a stored 0 even though
        // both end at the first list.
        if (language) game::ProfileOf(scene).Set(game::keys::Language, *language);
        auto make = [&](const char* name) {
            wp::SceneObject* o = scene.CreateObject(name);
            o->AddComponent<wp::UIRect>();
            return o->AddComponent<wp::InputField>();
        };
        field = make("Field");
        handedTo = make("Handed To");
        names = scene.CreateObject("Names")->AddComponent<game::RandomName>();
        names->field = field;
        names->choices = std::move(choices);
        // EventValue makes the binding pass the name just picked to SetText, so `handedTo` is
        // filled without `names` holding a pointer to it.
        wp::UIBinding b;
        b.target = handedTo->Object();
        b.operation = "SetText";
        b.argument = wp::BindingArgument::EventValue;
        names->onPicked.push_back(b);
        scene.Step(0.02f);
    }
};

// Wraps each inner list in a NameChoices. The position is the language index: in {{"Thunder"},
// {"Trueno"}} language 1 draws Trueno.
std::vector<game::NameChoices> Lists(std::vector<std::vector<std::string>> lists) {
    std::vector<game::NameChoices> out;
    for (auto& l : lists) out.push_back({std::move(l)});
    return out;
}

TEST(RandomName, DrawsFromTheLanguagesListOrElseTheFirst) {
    struct Case {
        std::optional<int> language;
        std::vector<std::vector<std::string>> lists;
        std::set<std::string> drawable;
    } cases[] = {
        {1, {{"Thunder", "Storm"}, {"Trueno", "Sombra"}}, {"Trueno", "Sombra"}},
        {std::nullopt, {{"Thunder", "Storm"}, {"Trueno"}}, {"Thunder", "Storm"}},  // no language stored reads 0
        {1, {{"Thunder", "Storm"}, {}}, {"Thunder", "Storm"}},                     // its list is empty
        {7, {{"Thunder", "Storm"}, {"Trueno"}}, {"Thunder", "Storm"}},             // past the lists
        {12, {{"Thunder"}, {"Trueno"}}, {"Thunder"}},                              // outside 0-11
        {-1, {{"Thunder"}, {"Trueno"}}, {"Thunder"}},
    };
    // Every case gets a fresh scene, and its lists share no name, so a single draw from the wrong
    // list fails the check; twenty draws give a stray one the chance to show.
    for (const Case& c : cases) {
        Drawer d(Lists(c.lists), c.language);
        for (int i = 0; i < 20; ++i) {
            std::string name = d.names->Pick();
            EXPECT_TRUE(c.drawable.count(name)) << name << " for language " << c.language.value_or(-99);
            EXPECT_EQ(d.field->GetText(), name);
            EXPECT_EQ(d.handedTo->GetText(), name);
        }
    }
}

TEST(RandomName, EveryPressChangesTheNameWhileThereIsAnother) {
    Drawer d(Lists({{"Amber", "Blaze", "Storm"}}), 0);
    std::set<std::string> seen;
    std::string last = d.names->Pick();
    for (int i = 0; i < 60; ++i) {
        std::string name = d.names->Pick();
        EXPECT_NE(name, last);
        seen.insert(name);
        last = name;
    }
    // The first draw was not put in `seen`, so a count of three also shows that the first name
    // comes back later.
    EXPECT_EQ(seen.size(), 3u) << "every name comes up";

    Drawer one(Lists({{"Amber"}}), 0);
    EXPECT_EQ(one.names->Pick(), "Amber");
    EXPECT_EQ(one.names->Pick(), "Amber") << "the only name, again";

    // With no lists at all there is not even a first one to fall back on, and the result is an
    // empty string.
    Drawer none(Lists({}), 0);
    EXPECT_EQ(none.names->Pick(), "");
    EXPECT_EQ(none.handedTo->GetText(), "") << "nothing drawn, nothing handed on";
}

}  // namespace
}  // namespace gametest
