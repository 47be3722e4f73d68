// The menu on the keyboard and the controller: on the shipped menu scene a
// newcomer picks a language, turns the volume down and starts the game
// without a mouse, with keys or with the d-pad; on a small grid, hidden or
// greyed-out controls are stepped over and never pressed.

#include <gtest/gtest.h>

#include "game/frontend/MenuKeys.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIRect.h"
#include "tests/game/frontend/MenuRun.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {
namespace {

// Keys or pad buttons pressed and let go within the next frame.
struct Presses : wp::InputSource {
    std::vector<wp::Key> keys;
    std::vector<wp::PadButton> pad;
    // Each Read hands over what was queued since the last one and empties the lists, so a press
    // lasts exactly one frame. The held bit and the just-pressed bit are set together, as on the
    // first frame of a real press; the next Read sets neither, which counts as letting go.
    void Read(wp::RawInput& into, float) override {
        for (wp::Key k : keys) into.keys.set(size_t(k)), into.keysPressed.set(size_t(k));
        for (wp::PadButton b : pad) into.padButtons |= 1u << int(b), into.padPressed |= 1u << int(b);
        keys.clear();
        pad.clear();
    }
};

// The order is the index into Way::keys and Way::pad: Down is 1, so the arrow way sends keys[1],
// Key::Down. A new move has to be added at the same place in all three rows of kWays.
enum class Move { Up, Down, Left, Right, Press };

// Only the array that usePad selects is filled in. The other one is left zeroed and must not be
// read.
struct Way {
    const char* name;
    wp::Key keys[5];
    wp::PadButton pad[5];
    bool usePad;
};
const Way kWays[] = {
    {"arrow keys and Return", {wp::Key::Up, wp::Key::Down, wp::Key::Left, wp::Key::Right, wp::Key::Return}, {}, false},
    {"W A S D and Return", {wp::Key::W, wp::Key::S, wp::Key::A, wp::Key::D, wp::Key::Return}, {}, false},
    {"the d-pad and A",
     {},
     {wp::PadButton::DPadUp, wp::PadButton::DPadDown, wp::PadButton::DPadLeft, wp::PadButton::DPadRight, wp::PadButton::A},
     true},
};

// Holds references to its way and its input source, so both have to outlive it.
struct Hand {
    const Way& way;
    Presses& presses;
    std::function<void()> step;
    void operator()(Move m, int times = 1) {
        for (int i = 0; i < times; ++i) {
            if (way.usePad) presses.pad.push_back(way.pad[int(m)]);
            else presses.keys.push_back(way.keys[int(m)]);
            // The first step delivers the press. The second reads an empty queue, so the same key
            // sent again counts as a new press, not as one held down.
            step();
            step();  // let go
        }
    }
};

TEST(MenuKeys, ANewcomerChoosesALanguageTurnsTheVolumeDownAndStartsWithoutAMouse) {
    for (const Way& way : kWays) {
        // Every way starts from a fresh scene, so the language and volume chosen by one do not
        // carry over to the next. The seeding runs before the menu loads.
        MenuRun run([](game::SavedProfile& p) { p.SeedFirstRun(); });
        auto& presses = run.scene->GetSystem<wp::Input>().AddSource<Presses>();
        Hand hand{way, presses, [&] { run.Step(); }};
        auto* keys = run.At("/Menu")->GetComponent<game::MenuKeys>();
        ASSERT_NE(keys, nullptr);
        EXPECT_EQ(keys->Selected(), run.At("/Menu Canvas/Buttons/Play")->GetComponent<wp::Button>()) << way.name;

        hand(Move::Up, 7);  // volume, shadows, two rows of levels, three rows of flags
        hand(Move::Right);
        hand(Move::Press);
        EXPECT_EQ(run.Profile().Get(game::keys::Language), 1) << way.name << ": the Spanish flag";
        // From the top row of flags back to the volume: two more rows of flags, two of levels, the
        // shadows, then the slider, 2 + 2 + 1 + 1 = 6.
        hand(Move::Down, 6);
        auto* volume = run.At("/Menu Canvas/Buttons/Settings Panel/Volume Slider")->GetComponent<wp::Slider>();
        ASSERT_EQ(keys->Selected(), volume) << way.name;
        // Each Left takes a tenth off the first run's full volume: 1, 0.9, 0.8, 0.7. The tolerance
        // is for float rounding.
        hand(Move::Left, 3);
        EXPECT_NEAR(volume->value, 0.7f, 1e-5f) << way.name;
        EXPECT_NEAR(run.Profile().Get(game::keys::Sound), 0.7f, 1e-5f) << way.name;
        hand(Move::Down);
        hand(Move::Press);
        EXPECT_TRUE(run.At("/Menu Canvas/Loading Panel")->ActiveSelf()) << way.name << ": Play pressed";
        // The frame limit turns a load that never ends into a failed check instead of a hang.
        for (int i = 0; i < 400 && run.scene->ActiveSceneIndex() != 1; ++i) run.Step();
        EXPECT_EQ(run.scene->ActiveSceneIndex(), 1) << way.name << ": the game scene came";
    }
}

// A grid of three rows; the middle one's controls can all be hidden.
struct Grid {
    wp::Scene scene;
    game::MenuKeys* keys = nullptr;
    std::vector<std::vector<wp::Button*>> buttons;
    std::vector<std::pair<int, int>> clicked;
    // Initialised from scene, so it must stay declared after it: members are built in order of
    // declaration.
    Presses& presses = scene.GetSystem<wp::Input>().AddSource<Presses>();

    Grid() {
        RegisterAll();
        keys = scene.CreateObject("Keys")->AddComponent<game::MenuKeys>();
        for (int r = 0; r < 3; ++r) {
            buttons.emplace_back();
            game::MenuRow row;
            for (int c = 0; c < 3; ++c) {
                wp::SceneObject* o = scene.CreateObject("Button");
                o->AddComponent<wp::UIRect>();
                auto* b = o->AddComponent<wp::Button>();
                // The listener keeps this Grid's address, so a Grid must not be copied or moved
                // once built.
                b->AddListener([this, r, c] { clicked.emplace_back(r, c); });
                buttons.back().push_back(b);
                row.items.push_back(b);
            }
            keys->rows.push_back(row);
        }
    }
    void Press(wp::Key k) {
        presses.keys.push_back(k);
        scene.Step(0.02f);
        scene.Step(0.02f);
    }
};

TEST(MenuKeys, HiddenAndGreyedOutControlsAreSteppedOverAndNeverPressed) {
    Grid g;
    g.scene.Step(0.02f);
    EXPECT_EQ(g.keys->Selected(), g.buttons[0][0]);
    EXPECT_EQ(g.buttons[0][0]->Object()->transform.LocalScale().x, g.keys->selectedScale) << "drawn larger";
    g.buttons[0][1]->SetInteractable(false);
    g.Press(wp::Key::Right);
    EXPECT_EQ(g.keys->Selected(), g.buttons[0][2]) << "over the greyed-out one";
    EXPECT_EQ(g.buttons[0][0]->Object()->transform.LocalScale().x, 1) << "the old one back to its size";
    g.Press(wp::Key::Right);
    EXPECT_EQ(g.keys->Selected(), g.buttons[0][2]) << "the row's end holds";

    // With row 1 hidden, Down from row 0 lands on row 2 and keeps column 2.
    for (wp::Button* b : g.buttons[1]) b->Object()->SetActive(false);
    g.Press(wp::Key::Down);
    EXPECT_EQ(g.keys->Selected(), g.buttons[2][2]) << "over the hidden row";
    g.buttons[2][2]->Object()->SetActive(false);
    // No key is sent here: the frame itself has to notice that the selected control is gone.
    g.scene.Step(0.02f);
    EXPECT_EQ(g.keys->Selected(), g.buttons[2][1]) << "a hidden selection moves to its neighbour";
    g.buttons[2][1]->Object()->SetActive(false);
    g.buttons[2][0]->Object()->SetActive(false);
    g.Press(wp::Key::Return);
    EXPECT_TRUE(g.clicked.empty()) << "nothing shown there to press";
    g.Press(wp::Key::Up);  // from column 1, greyed out up there: its nearest neighbour, the left first
    g.Press(wp::Key::Return);
    // The list is never cleared, so this also shows that no earlier key press clicked anything.
    EXPECT_EQ(g.clicked, (std::vector<std::pair<int, int>>{{0, 0}}));
}

}  // namespace
}  // namespace gametest
