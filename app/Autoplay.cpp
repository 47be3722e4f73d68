#include "app/Autoplay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_set>
#include <vector>

#include "app/FreedMemory.h"
#include "app/Options.h"
#include "game/creatures/Creature.h"
#include "game/creatures/CreatureHealther.h"
#include "game/creatures/DeathManager.h"
#include "game/frontend/MainMenu.h"
#include "game/hud/DamageManager.h"
#include "game/hud/HudTween.h"
#include "game/player/CustomCharacterController.h"
#include "game/player/PlayerHealther.h"
#include "game/progression/CustomizeManager.h"
#include "game/progression/PrefsManager.h"
#include "game/progression/QuestManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/WeakRef.h"
#include "platform/core/WorldHash.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Utf8.h"

namespace app {

namespace {

using wp::Key;
using wp::vec3;

constexpr float kMinute = 60;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedBuild = true;
#else
constexpr bool kSanitizedBuild = false;
#endif
#else
constexpr bool kSanitizedBuild = false;
#endif
constexpr float kKeyPause = 0.25f;     // seconds between two key presses of a panel errand
constexpr float kBitePause = 0.35f;    // seconds between bites
constexpr float kLowHealth = 0.3f;     // share of health below which it runs off
constexpr float kSafeHealth = 0.65f;   // and from which it fights again
constexpr float kRecklessAfter = 900;  // game seconds without a death after which it stops running off
constexpr float kGiveUpAfter = 45;     // seconds chasing one creature before another is chosen
constexpr float kBreakAfter = 1200;    // game seconds in the game scene after which it takes a break in the menu
const char* const kFlags[] = {"en", "es", "ru", "pt", "ja", "zh", "hi", "de", "ko", "tr", "fr", "it"};
const char* const kNames[] = {"Simba", "Nala", "Kiara", "Asha", "Tau", "Zuri"};

vec3 Flat(vec3 v) { return {v.x, 0, v.z}; }
float FlatDistance(vec3 a, vec3 b) { return glm::length(Flat(a - b)); }

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The autoplayer's hands: what they hold and tap this frame.
class Hands final : public wp::InputSource {
public:
    wp::RawInput next;

    void Read(wp::RawInput& into, float) override {
        into.keys |= next.keys;
        into.keysPressed |= next.keysPressed;
        if (next.mouseButtons || next.mousePressed || next.mousePosition != wp::vec2(0))
            into.mousePosition = next.mousePosition;
        into.mouseButtons |= next.mouseButtons;
        into.mousePressed |= next.mousePressed;
        for (int i = 0; i < wp::kPadAxisCount; ++i)
            if (std::fabs(next.padAxes[i]) > std::fabs(into.padAxes[i])) into.padAxes[i] = next.padAxes[i];
        into.typed.insert(into.typed.end(), next.typed.begin(), next.typed.end());
    }
};

// One pool's figures: its size and how many of its entries are shown.
struct PoolFigure {
    size_t size = 0, shown = 0;
    size_t start = 0;       // its size when the scene came (the scene's own entry)
    size_t minutePeak = 0;  // most in use in one frame this minute (ShownInFrame)
    size_t neededMost = 0;  // most in use in one frame of any minute, or its starting size
    size_t largest = 0;     // largest size seen
    std::vector<const wp::SceneObject*> shownBefore;  // the entries shown after the frame before, sorted
};

struct Shown {
    int level = 0, quest = 0, upgrade = 0;
    float experience = 0, needed = 0;
    bool any = false;
};

enum class Errand { None, Name, Upgrade, Menu };

class Autoplayer final : public RunObserver {
public:
    Autoplayer(wp::Scene& scene, const Options& o) : o_(o), random_(o.seed * 2654435761u + 17) {
        hands_ = &scene.GetSystem<wp::Input>().AddSource<Hands>();
        errorSink_ = wp::Log::AddSink([this](const wp::LogLine& line) {
            if (line.level != wp::LogLevel::Error) return;
            if (errors_++ == 0) firstError_ = line.text;
        });
    }
    ~Autoplayer() override { wp::Log::RemoveSink(errorSink_); }

    void BeforeFrame(wp::Scene& scene) override;
    void AfterFrame(wp::Scene& scene) override;
    bool Finish(wp::Scene& scene, std::string& error) override;

    // The summary line and, with --soak, the checks; false when one failed.
    bool Report(wp::Scene& scene, double wallSeconds, std::string& failure);

private:
    // Where it is.
    void FindScene(wp::Scene& scene);
    void PlayMenu(wp::Scene& scene);
    void PlayGame(wp::Scene& scene);
    // What its hands do this frame.
    void Tap(Key key);
    void Stick(wp::Scene& scene, vec3 direction, float strength);
    bool Click(wp::Scene& scene, wp::SceneObject* button);
    // In the game scene.
    bool RunErrand(wp::Scene& scene);
    void PanelErrand(wp::Scene& scene, int page, bool done);
    void Fight(wp::Scene& scene, const game::Creature* prey, vec3 at);
    const game::Creature* Threat(vec3 at, float within) const;
    // `hostile`: a meat-eater rather than the quest's creature.
    const game::Creature* QuestPrey(vec3 at, bool hostile) const;
    const wp::SceneObject* QuestItem(wp::Scene& scene, vec3 at) const;
    void Unstick(wp::Scene& scene, vec3 at, float dt);
    void Walk(wp::Scene& scene, vec3 from, vec3 to);
    // Figures.
    void Count(wp::Scene& scene);
    void Minute(wp::Scene& scene);
    double TotalExperience() const;

    const Options& o_;
    wp::Random random_;
    Hands* hands_ = nullptr;
    int errorSink_ = 0;

    // The scene as last seen.
    wp::WeakRef<game::MainMenu> menu_;
    wp::WeakRef<game::PrefsManager> prefs_;
    game::QuestManager* quests_ = nullptr;
    game::DeathManager* deaths_ = nullptr;
    game::DamageManager* numbers_ = nullptr;
    game::PlayerHealther* health_ = nullptr;
    game::CustomCharacterController* controller_ = nullptr;
    wp::SceneObject* player_ = nullptr;
    double sceneStart_ = 0;  // game time the current scene came

    // Plans.
    double now_ = 0;
    double nextAction_ = 0;  // no key or click before this
    double clickUp_ = -1;    // the mouse button goes up at this time
    wp::vec2 mouse_{0};
    bool languageChosen_ = false;
    Errand errand_ = Errand::None;
    bool named_ = false, typed_ = false;
    std::string name_;
    bool fleeing_ = false;
    double deadSince_ = -1;
    double lastDeath_ = 0;
    const game::Creature* prey_ = nullptr;
    double preySince_ = 0;
    std::vector<std::pair<const game::Creature*, double>> skipped_;  // given up on, until then
    vec3 lastAt_{0};
    float stuckFor_ = 0, detourFor_ = 0;
    vec3 detour_{0};
    vec3 roamGoal_{0};
    bool roaming_ = false;

    // Figures.
    int kills_ = 0, deathsCount_ = 0, menuVisits_ = 0, gameVisits_ = 0, minutes_ = 0;
    int errors_ = 0;
    std::string firstError_;
    double lastTotalExp_ = 0;
    std::unordered_set<const game::Creature*> dead_;
    bool playerDead_ = false;
    Shown shown_;
    PoolFigure bars_, splats_, numbersPool_, markers_;
    double memoryAtSettle_ = 0, memoryMostAfter_ = 0, memoryFirst_ = 0;
    double loadPeak_ = 0;  // most resident memory while the menu loaded the game
    double settleAt_ = 0;
};

// ---------------------------------------------------------------- hands

void Autoplayer::Tap(Key key) {
    hands_->next.keys.set(size_t(key));
    hands_->next.keysPressed.set(size_t(key));
    nextAction_ = now_ + kKeyPause;
}

// Holds the left stick towards a world direction, as seen from the camera.
void Autoplayer::Stick(wp::Scene& scene, vec3 direction, float strength) {
    const wp::SceneObject* camera = scene.FindWithTag("MainCamera");
    direction = Flat(direction);
    if (!camera || glm::length(direction) < 1e-4f) return;
    vec3 heading = Flat(camera->transform.Forward());
    if (glm::length(heading) < 1e-4f) heading = vec3(0, 0, 1);
    vec3 local = glm::inverse(wp::LookRotation(heading, wp::kUp)) * glm::normalize(direction);
    hands_->next.padAxes[int(wp::PadAxis::LeftX)] = local.x * strength;
    hands_->next.padAxes[int(wp::PadAxis::LeftY)] = local.z * strength;
}

// Presses the left mouse button over a shown button (and lets go a moment later);
// false when nothing of it is where a pointer would press.
bool Autoplayer::Click(wp::Scene& scene, wp::SceneObject* button) {
    if (!button || !button->ActiveInHierarchy()) return false;
    auto* rect = button->GetComponent<wp::UIRect>();
    auto* ui = scene.FindSystem<wp::UISystem>();
    if (!rect || !ui || !rect->LaidOut()) return false;
    wp::vec2 centre = rect->ScreenRect().Center();
    if (ui->HandlerAt(centre) != button->GetComponent<wp::Button>()) return false;
    mouse_ = wp::vec2(centre.x, ui->ScreenSize().y - centre.y);  // the pointer counts from the top
    hands_->next.mousePosition = mouse_;
    hands_->next.mouseButtons = 1;
    hands_->next.mousePressed = 1;
    clickUp_ = now_ + 0.05;
    nextAction_ = now_ + 0.6;
    return true;
}

// ---------------------------------------------------------------- where it is

void Autoplayer::FindScene(wp::Scene& scene) {
    if (!menu_ && !prefs_) {
        if (auto* m = scene.FindComponent<game::MainMenu>()) {
            menu_ = m;
            ++menuVisits_;
            sceneStart_ = now_;
        } else if (auto* p = scene.FindComponent<game::PrefsManager>()) {
            prefs_ = p;
            ++gameVisits_;
            sceneStart_ = now_;
            quests_ = p->Object()->GetComponent<game::QuestManager>();
            deaths_ = p->Object()->GetComponent<game::DeathManager>();
            numbers_ = p->Object()->GetComponent<game::DamageManager>();
            player_ = scene.FindWithTag("Player");
            health_ = player_ ? player_->GetComponent<game::PlayerHealther>() : nullptr;
            controller_ = player_ ? player_->GetComponent<game::CustomCharacterController>() : nullptr;
            dead_.clear();
            playerDead_ = false;
            deadSince_ = -1;
            prey_ = nullptr;
            skipped_.clear();
            fleeing_ = false;
            errand_ = Errand::None;
            lastTotalExp_ = TotalExperience();
            for (PoolFigure* f : {&bars_, &splats_, &numbersPool_, &markers_}) f->start = 0, f->shownBefore.clear();
        }
    }
}

void Autoplayer::BeforeFrame(wp::Scene& scene) {
    now_ = scene.time.gameTime;
    if (settleAt_ == 0) {
        // The player's own controls file is not the autoplayer's: it plays with the defaults.
        scene.GetSystem<wp::Input>().Bindings() = wp::InputBindings::Defaults();
        settleAt_ = o_.seconds > 0 ? std::min<double>(kSoakSettleSeconds, o_.seconds / 2) : kSoakSettleSeconds;
    }
    hands_->next = wp::RawInput{};
    hands_->next.mousePosition = mouse_;
    if (clickUp_ >= 0 && now_ < clickUp_) hands_->next.mouseButtons = 1;
    else clickUp_ = -1;
    FindScene(scene);
    if (now_ < nextAction_) {
        if (prefs_ && player_ && !(health_ && health_->IsDead())) PlayGame(scene);  // walking goes on between taps
        return;
    }
    if (menu_) PlayMenu(scene);
    else if (prefs_) PlayGame(scene);
}

void Autoplayer::PlayMenu(wp::Scene& scene) {
    const game::MainMenu& menu = *menu_.Get();
    if (menu.loadingPanel && menu.loadingPanel->ActiveInHierarchy()) return;  // the bar fills
    if (now_ - sceneStart_ < 1.0) return;                                       // a look at the menu first
    if (!languageChosen_) {
        // Each visit to the menu: now and then another language.
        languageChosen_ = true;
        if (menuVisits_ == 1 || random_.Range(0, 3) == 0) {
            int language = random_.Range(0, 12);
            if (Click(scene, scene.Find(std::string("Flag ") + kFlags[language]))) return;
        }
    }
    if (Click(scene, scene.Find("Play"))) languageChosen_ = false;
}

// ---------------------------------------------------------------- the game scene

double Autoplayer::TotalExperience() const {
    if (!prefs_) return 0;
    double total = prefs_->currentExperience;
    for (int l = 1; l < prefs_->level; ++l) total += double(l) * l * prefs_->expForLevel;
    return total;
}

// A panel errand: open the sliding panel, turn to `page`, and close it once `done`.
void Autoplayer::PanelErrand(wp::Scene& scene, int page, bool done) {
    wp::SceneObject* panel = scene.FindPath("/HUD/Sliding Panel");
    auto* tween = panel ? panel->GetComponent<game::HudTween>() : nullptr;
    bool open = tween && tween->open;
    if (done) {
        if (open) Tap(Key::U);
        else errand_ = Errand::None;
        return;
    }
    if (!open) return Tap(Key::U);
    wp::SceneObject* pageObject = scene.FindPath("/HUD/Sliding Panel/Page " + std::to_string(page));
    if (pageObject && !pageObject->ActiveSelf()) return Tap(Key::Tab);
    if (errand_ == Errand::Menu) {
        Click(scene, scene.FindPath("/HUD/Sliding Panel/Page 2/Menu Button"));
        return;
    }
    if (errand_ == Errand::Upgrade) {
        // Vitality while the bites are strong enough, strength otherwise; a stat at its cap is left.
        int stat = prefs_->upPrefValues[0] <= prefs_->upPrefValues[1] ? 0 : 1;
        if (prefs_->upPrefValues[stat] >= 50) stat = 1 - stat;
        return Tap(stat == 0 ? Key::Num1 : Key::Num2);
    }
    auto* ui = scene.FindSystem<wp::UISystem>();
    if (!typed_ && ui && ui->WantsTextInput()) {
        // Typed as the window's keyboard gives it, so a recording holds it: the old name out, the new one in.
        std::vector<wp::Typing>& typed = hands_->next.typed;
        typed.push_back({"", wp::EditKey::End});
        for (size_t i = wp::utf8::CountCodePoints(ui->Focus()->GetText()); i > 0; --i)
            typed.push_back({"", wp::EditKey::Backspace});
        typed.push_back({name_, std::nullopt});
        typed.push_back({"", wp::EditKey::Return});
        typed_ = true;
        nextAction_ = now_ + kKeyPause;
    } else if (!typed_) {
        Tap(Key::N);
    }
}

// Panel errands come when nothing threatens; true while one runs.
bool Autoplayer::RunErrand(wp::Scene& scene) {
    if (errand_ == Errand::None) {
        if (Threat(player_->transform.Position(), 30)) return false;
        if (!named_ && now_ - sceneStart_ > 4) {
            errand_ = Errand::Name;
            named_ = true;
            name_ = kNames[random_.Range(0, int(std::size(kNames)))];
        } else if (now_ - sceneStart_ > kBreakAfter) {
            errand_ = Errand::Menu;
        } else if (prefs_->upgradePoint > 0 && now_ - sceneStart_ > 6 &&
                   (prefs_->upPrefValues[0] < 50 || prefs_->upPrefValues[1] < 50)) {
            errand_ = Errand::Upgrade;
        } else {
            return false;
        }
    }
    if (now_ < nextAction_) return true;
    if (errand_ == Errand::Name) PanelErrand(scene, 2, typed_);
    else if (errand_ == Errand::Menu) PanelErrand(scene, 2, false);
    else PanelErrand(scene, 0, prefs_->upgradePoint <= 0 || (prefs_->upPrefValues[0] >= 50 && prefs_->upPrefValues[1] >= 50));
    return errand_ != Errand::None;
}

// A hostile creature near `at` that is after the player.
const game::Creature* Autoplayer::Threat(vec3 at, float within) const {
    if (!deaths_) return nullptr;
    const game::Creature* nearest = nullptr;
    float best = within;
    for (const game::Creature* c : deaths_->creatures) {
        if (!c || c->dead || !c->Object()->ActiveInHierarchy() || c->type != game::Creature::Type::Hostile) continue;
        if (c->target.Get() != player_) continue;
        float d = FlatDistance(c->Object()->transform.Position(), at);
        if (d < best) best = d, nearest = c;
    }
    return nearest;
}

// The nearest living creature the active quest asks for (or any, when it asks for none).
const game::Creature* Autoplayer::QuestPrey(vec3 at, bool hostile) const {
    if (!deaths_) return nullptr;
    std::string wanted;
    if (quests_ && quests_->activeQuest < int(quests_->quests.size())) wanted = quests_->quests[quests_->activeQuest].progressName;
    const game::Creature* nearest = nullptr;
    const game::Creature* any = nullptr;
    float best = 1e9f, bestAny = 120;
    for (const game::Creature* c : deaths_->creatures) {
        if (!c || c->dead || !c->alive || c->type == game::Creature::Type::Companion) continue;
        bool skip = false;
        for (auto& [s, until] : skipped_) skip |= s == c && until > now_;
        if (skip) continue;
        float d = FlatDistance(c->Object()->transform.Position(), at);
        bool fits = hostile ? c->type == game::Creature::Type::Hostile : c->Object()->Name() == wanted;
        if (fits && d < best) best = d, nearest = c;
        if (c->Object()->ActiveInHierarchy() && d < bestAny) bestAny = d, any = c;
    }
    return nearest ? nearest : any;
}

// The nearest shown item of the active collect quest.
const wp::SceneObject* Autoplayer::QuestItem(wp::Scene& scene, vec3 at) const {
    if (!quests_ || quests_->activeQuest >= int(quests_->quests.size())) return nullptr;
    const std::string& wanted = quests_->quests[quests_->activeQuest].progressName;
    const wp::SceneObject* nearest = nullptr;
    float best = 1e9f;
    for (const wp::SceneObject* item : scene.FindAllWithTag("Collect")) {
        if (item->Name() != wanted) continue;
        float d = FlatDistance(item->transform.Position(), at);
        if (d < best) best = d, nearest = item;
    }
    return nearest;
}

// Little headway while pushing: a short detour to one side, with a jump.
void Autoplayer::Unstick(wp::Scene& scene, vec3 at, float dt) {
    stuckFor_ = FlatDistance(at, lastAt_) < 1.0f * dt ? stuckFor_ + dt : 0;
    lastAt_ = at;
    if (stuckFor_ > 1.5f && detourFor_ <= 0) {
        float a = random_.Range(0.0f, 6.2831853f);
        detour_ = vec3(std::cos(a), 0, std::sin(a));
        detourFor_ = 1.2f;
        stuckFor_ = 0;
        Tap(Key::Space);
        nextAction_ = now_;
    }
    if (detourFor_ > 0) detourFor_ -= dt;
    (void)scene;
}

void Autoplayer::Walk(wp::Scene& scene, vec3 from, vec3 to) {
    if (detourFor_ > 0) return Stick(scene, detour_, 1);
    Stick(scene, to - from, 1);
}

void Autoplayer::Fight(wp::Scene& scene, const game::Creature* prey, vec3 at) {
    vec3 there = prey->Object()->transform.Position();
    float reach = 2.6f;
    if (prey->capsule) reach += prey->capsule->radius * prey->Object()->transform.LocalScale().x;
    if (FlatDistance(there, at) > reach) return Walk(scene, at, there);
    Stick(scene, there - at, 0.3f);  // keep facing it
    if (now_ >= nextAction_) {
        Tap(Key::F);
        nextAction_ = now_ + kBitePause;
    }
}

void Autoplayer::PlayGame(wp::Scene& scene) {
    if (!player_ || !health_) return;
    float dt = scene.time.unscaledFrameTime > 0 ? float(scene.time.unscaledFrameTime) : 1.0f / 60;
    if (health_->IsDead()) {
        if (deadSince_ < 0) deadSince_ = now_;
        if (now_ < nextAction_ || now_ - deadSince_ < 3) return;
        // Now and then back to the menu, mostly straight back into the game.
        const char* button = random_.Range(0, 4) == 0 ? "/Touch Controls/Death Panel/Menu" : "/Touch Controls/Death Panel/Restart";
        if (!Click(scene, scene.FindPath(button)) && now_ - deadSince_ > 10) Tap(Key::Return);
        return;
    }
    if (controller_ && controller_->Walk() && now_ >= nextAction_ && now_ - sceneStart_ > 1) return Tap(Key::LeftShift);
    if (now_ >= nextAction_ && RunErrand(scene)) return;
    if (errand_ != Errand::None) return;

    vec3 at = player_->transform.Position();
    Unstick(scene, at, dt);
    float share = health_->health > 0 ? health_->currentHealth / health_->health : 1;
    bool reckless = now_ - lastDeath_ > kRecklessAfter;
    if (share < kLowHealth && !reckless) fleeing_ = true;
    if (share > kSafeHealth) fleeing_ = false;
    const game::Creature* threat = Threat(at, 25);
    if (fleeing_ && threat) {
        vec3 away = at - threat->Object()->transform.Position();
        return Walk(scene, at, at + away);
    }
    if (threat) return Fight(scene, threat, at);
    if (const wp::SceneObject* item = reckless ? nullptr : QuestItem(scene, at)) return Walk(scene, at, item->transform.Position());
    // Long without a death it goes looking for meat-eaters and stands its ground.
    const game::Creature* prey = fleeing_ ? nullptr : QuestPrey(at, reckless);
    if (prey != prey_) prey_ = prey, preySince_ = now_;
    if (prey && now_ - preySince_ > kGiveUpAfter) {
        skipped_.emplace_back(prey, now_ + 60);
        prey_ = nullptr;
        return;
    }
    if (prey) return Fight(scene, prey, at);
    // Nothing to do: wander.
    if (!roaming_ || FlatDistance(roamGoal_, at) < 3 || stuckFor_ > 1) {
        wp::vec2 d = random_.InsideUnitCircle() * 60.0f;
        roamGoal_ = at + vec3(d.x, 0, d.y);
        roaming_ = true;
    }
    Walk(scene, at, roamGoal_);
}

// ---------------------------------------------------------------- figures

// The most entries a pool needed: shown at once in its densest minute (the
// minute still running included), or the scene's own first entries.
size_t Needed(const PoolFigure& f) { return std::max(f.neededMost, f.minutePeak); }

void Count(PoolFigure& f, const std::vector<wp::SceneObject*>& pool) {
    f.size = pool.size();
    size_t inFrame = ShownInFrame(pool, f.shownBefore);
    f.shown = f.shownBefore.size();
    if (f.start == 0) {
        f.start = std::max<size_t>(f.size, 1);
        f.neededMost = std::max(f.neededMost, f.size);
    }
    f.minutePeak = std::max(f.minutePeak, inFrame);
    f.largest = std::max(f.largest, f.size);
}

void Autoplayer::Count(wp::Scene& scene) {
    (void)scene;
    if (!prefs_) return;
    shown_ = {prefs_->level, quests_ ? quests_->activeQuest : 0, prefs_->upgradePoint, prefs_->currentExperience,
              prefs_->experience, true};
    // A credited kill pays its maximum health in experience in the frame it dies.
    double total = TotalExperience();
    double gained = total - lastTotalExp_;
    lastTotalExp_ = total;
    if (deaths_) {
        for (const game::Creature* c : deaths_->creatures) {
            if (!c || c->type == game::Creature::Type::Companion) continue;
            bool wasDead = dead_.count(c) > 0;
            if (c->dead && !wasDead) {
                dead_.insert(c);
                auto* h = c->Object()->GetComponent<game::CreatureHealther>();
                if (h && gained + 1e-3 >= h->health) {
                    ++kills_;
                    gained -= h->health;
                }
            } else if (!c->dead && wasDead) {
                dead_.erase(c);
            }
        }
        app::Count(bars_, deaths_->pool);
        app::Count(splats_, deaths_->splats);
    }
    if (numbers_) app::Count(numbersPool_, numbers_->numberPool);
    if (quests_) app::Count(markers_, quests_->posPool);
    bool dead = health_ && health_->IsDead();
    if (dead && !playerDead_) {
        ++deathsCount_;
        lastDeath_ = now_;
    }
    playerDead_ = dead;
}

void Autoplayer::AfterFrame(wp::Scene& scene) {
    // A scene load replaced what it was reading.
    if (prefs_ && !scene.FindComponent<game::PrefsManager>()) prefs_ = nullptr;
    if (!prefs_) quests_ = nullptr, deaths_ = nullptr, numbers_ = nullptr, health_ = nullptr, controller_ = nullptr, player_ = nullptr;
    if (!prefs_ && !menu_) return Minute(scene);
    Count(scene);
    Minute(scene);
}

void Autoplayer::Minute(wp::Scene& scene) {
    double t = scene.time.gameTime;
    if (memoryFirst_ == 0) memoryFirst_ = ResidentMegabytes();
    // While the menu loads the game, the menu and the new scene's plan are both
    // in memory for a second: the same peak at every visit, not growth. A
    // minute that ends then is read once the load is done; the peak is shown apart.
    if (const game::MainMenu* menu = menu_.Get(); menu && menu->loadingPanel && menu->loadingPanel->ActiveInHierarchy()) {
        loadPeak_ = std::max(loadPeak_, ResidentMegabytes());
        return;
    }
    if (t + 1e-9 < (minutes_ + 1) * kMinute) return;
    ++minutes_;
    double memory = ResidentMegabytes();
    if (memoryAtSettle_ == 0 && t + 1e-9 >= settleAt_) memoryAtSettle_ = memory;
    else if (memoryAtSettle_ > 0) memoryMostAfter_ = std::max(memoryMostAfter_, memory);
    for (PoolFigure* f : {&bars_, &splats_, &numbersPool_, &markers_}) {
        f->neededMost = std::max(f->neededMost, f->minutePeak);
        f->minutePeak = 0;
    }
    // The heap's figures beside resident memory tell what the game holds from what malloc keeps.
    HeapFigures heap = ReadHeap();
    constexpr double kMB = 1024.0 * 1024.0;
    std::printf("autoplay %d min: %s level %d, experience %g/%g, quest %d, kills %d, deaths %d, "
                "pooled bars %zu, splats %zu, numbers %zu, markers %zu, memory %.1f MB "
                "(heap %.2f MB in use, %.2f MB free, %.2f MB in all, %.2f MB free at its top; %.2f MB mapped apart)\n",
                minutes_, menu_ ? "menu," : "game,", shown_.level, std::floor(double(shown_.experience)),
                double(shown_.needed), shown_.quest, kills_, deathsCount_, bars_.size, splats_.size,
                numbersPool_.size, markers_.size, memory, heap.inUse / kMB, heap.free / kMB, heap.heap / kMB,
                heap.topFree / kMB, heap.mapped / kMB);
    std::fflush(stdout);
}

bool Autoplayer::Finish(wp::Scene&, std::string&) { return true; }

bool Autoplayer::Report(wp::Scene& scene, double wall, std::string& failure) {
    double game = scene.time.gameTime;
    std::printf("autoplay: %.1f s of game time in %.1f s (%.1f game seconds a wall second): level %d, experience %g, "
                "quest %d, kills %d, deaths %d, %d visits to the menu and %d to the game, companions named \"%s\"; "
                "pools at most bars %zu, splats %zu, numbers %zu, markers %zu (the densest minute, or the scene's own "
                "entries, needed %zu, %zu, %zu, %zu); memory %.1f MB at the start, %.1f MB "
                "after %.0f s, %.1f MB at most since (%.1f MB at most while the menu loaded the game); %d error lines\n",
                game, wall, wall > 0 ? game / wall : 0.0, shown_.level, std::floor(double(shown_.experience)),
                shown_.quest, kills_, deathsCount_, menuVisits_, gameVisits_, name_.c_str(), bars_.largest,
                splats_.largest, numbersPool_.largest, markers_.largest, Needed(bars_), Needed(splats_),
                Needed(numbersPool_), Needed(markers_), memoryFirst_, memoryAtSettle_, settleAt_, memoryMostAfter_,
                loadPeak_, errors_);
    std::printf("wildpaw: world hash %s\n", wp::HashText(wp::WorldHash(scene)).c_str());
    if (!o_.soak) return true;
    char text[512];
    // Every check runs; the failed ones share the one line.
    auto fail = [&failure](const std::string& why) { failure += (failure.empty() ? "" : "; ") + why; };
    if (errors_ > 0) {
        std::snprintf(text, sizeof text, "%d error lines, the first: %s", errors_, firstError_.c_str());
        fail(text);
    }
    if (gameVisits_ == 0 || !shown_.any) {
        fail("the game scene was never reached");
        return false;
    }
    struct Named {
        const char* name;
        const PoolFigure& f;
    };
    for (const Named& p : {Named{"bars", bars_}, Named{"splats", splats_}, Named{"numbers", numbersPool_}, Named{"markers", markers_}}) {
        size_t needed = Needed(p.f);
        if (p.f.largest > needed) {
            std::snprintf(text, sizeof text, "the pool of %s grew to %zu entries, while the densest minute showed %zu at once",
                          p.name, p.f.largest, needed);
            fail(text);
        }
    }
    if (kSanitizedBuild) {
        // The address sanitizer keeps freed blocks in quarantine, so resident memory says nothing of ours.
        std::printf("wildpaw: resident memory not checked in a sanitized build\n");
    } else if (memoryAtSettle_ > 0 && memoryMostAfter_ > memoryAtSettle_ * (1 + kSoakMemoryGrowth)) {
        std::snprintf(text, sizeof text, "resident memory grew by %.1f %% after %.0f s of game time (%.1f MB to %.1f MB)",
                      (memoryMostAfter_ / memoryAtSettle_ - 1) * 100, settleAt_, memoryAtSettle_, memoryMostAfter_);
        fail(text);
    }
    wp::PrefsStore saved;
    if (!saved.Open(o_.profile)) {
        fail("the saved profile " + o_.profile + " cannot be read");
        return false;
    }
    struct Key {
        const char* key;
        int want;
    };
    for (const Key& k : {Key{"Level", shown_.level}, Key{"CurrentExp", int(shown_.experience)},
                         Key{"Upgrade", shown_.upgrade}, Key{"QuestActive", shown_.quest}}) {
        int got = saved.GetInt(k.key);
        if (got != k.want) {
            std::snprintf(text, sizeof text, "the saved profile holds \"%s\" %d, the game last showed %d", k.key, got, k.want);
            fail(text);
        }
    }
    if (!name_.empty() && saved.GetString("Name") != name_)
        fail("the saved profile holds the name \"" + saved.GetString("Name") + "\", typed was \"" + name_ + "\"");
    return failure.empty();
}

std::filesystem::path gTemporaryFolder;  // the fresh profile's folder, removed at the end

}  // namespace

size_t ShownInFrame(const std::vector<wp::SceneObject*>& pool, std::vector<const wp::SceneObject*>& shownBefore) {
    std::vector<const wp::SceneObject*> shownNow;
    size_t inFrame = 0;
    for (const wp::SceneObject* o : pool) {
        if (!o) continue;
        bool now = o->ActiveInHierarchy();
        if (now) shownNow.push_back(o);
        if (now || std::binary_search(shownBefore.begin(), shownBefore.end(), o)) ++inFrame;
    }
    std::sort(shownNow.begin(), shownNow.end());
    shownBefore = std::move(shownNow);
    return inFrame;
}

bool PrepareAutoplay(Options& o, std::string& error) {
    if (!o.autoplay || !o.profile.empty()) return true;
    std::error_code ec;
    // Memory-backed when there is such a folder: the throwaway profile need not wait for a disk.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                               : std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "wildpaw-autoplay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a folder for the autoplayer's profile in " + base.string();
        return false;
    }
    gTemporaryFolder = pattern;
    o.profile = (gTemporaryFolder / "profile.db").string();
    return true;
}

int RunAutoplay(wp::Scene& scene, const Options& options, std::span<RunObserver* const> observers) {
    Autoplayer player(scene, options);
    std::vector<RunObserver*> all(observers.begin(), observers.end());
    all.insert(all.begin(), &player);
    auto start = std::chrono::steady_clock::now();
    int code = RunDesktop(scene, options, all);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string failure;
    bool passed = player.Report(scene, wall, failure);
    if (!gTemporaryFolder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(gTemporaryFolder, ec);
    }
    if (!passed) {
        std::fprintf(stderr, "wildpaw: soak failed: %s\n", failure.c_str());
        return code != 0 ? code : 1;
    }
    if (options.soak) std::printf("wildpaw: soak passed\n");
    return code;
}

}  // namespace app
