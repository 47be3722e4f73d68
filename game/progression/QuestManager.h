#pragma once
// QuestManager: the chain of sixty kill-or-collect quests, one active at a
// time, on the object tagged "GameController". Credited kills (from the
// death manager) and pick-ups (from the player) are reported by name; a
// report matching the active quest's target, exactly, advances it, and
// reaching its count pays 475 x (index + 1) experience, stores the next
// index under "QuestActive" and slides in the banners: "completed" at once,
// the next quest 4.5 s later (1 s for the first banner of a scene). Progress
// inside a quest lives only as long as the scene; index 60 means all done.
//
// Targets are base-language names, translated when their quest becomes
// active, so they compare equal to the renamed creatures and items.

#include <string>
#include <vector>

#include "game/shared/KillCounter.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Fields.h"
#include "platform/ui/Picture.h"

namespace wp {
class AudioSource;
class Image;
class Text;
}  // namespace wp

namespace game {

class NameLocalizer;
class Notification;
class PrefsManager;

// One quest of the chain.
struct Quests {
    std::string progressName;  // base-language target; its translation once active
    wp::Asset<wp::Picture> image;
    int count = 1;  // matching kills or pick-ups needed
    wp::SceneObject* questObject = nullptr;  // shown while active, optional
    std::vector<wp::vec3> questPosition;      // where markers lie while active

    static void Describe(wp::FieldBuilder<Quests>& b);
};

class QuestManager : public KillCounter {
    WP_COMPONENT(QuestManager)

public:
    static void Describe(wp::TypeBuilder<QuestManager>& t);

    static constexpr int kQuestCount = 60;
    static constexpr int kPrizeStep = 475;

    NameLocalizer* localizer = nullptr;  // on this object, found on the first frame
    std::vector<Quests> quests;
    int activeQuest = 0;
    int activeProgress = 0;  // never stored
    wp::Image* questImage = nullptr;
    wp::Text* questName = nullptr;
    wp::Text* questProgress = nullptr;
    wp::Text* questPrize = nullptr;
    std::vector<wp::SceneObject*> posPool;
    wp::SceneObject* posObject = nullptr;  // marker template
    PrefsManager* prefser = nullptr;       // on this object, found on the first frame
    wp::SceneObject* noMore = nullptr;
    wp::Asset<wp::Picture> noMoreIcon;
    wp::SceneObject* notiNext = nullptr;
    Notification* notification = nullptr;  // the sliding banner
    wp::Image* notiIcon = nullptr;
    wp::Text* notiPrize = nullptr;
    wp::Text* notiState = nullptr;
    bool first = true;
    int prizeExp = 0;
    wp::AudioSource* sounder = nullptr;  // on this object, found on the first frame
    wp::Asset<wp::AudioClip> completedSound;
    wp::Asset<wp::AudioClip> newSound;
    int language = 0;

    void KilledEnemy(const std::string& s) override;
    void SetQuestDetails();
    void SpawnPos(wp::vec3 pos);
    wp::SceneObject* GetPooledPos();
    std::string Completed() const;
    std::string NewQuest() const;
    std::string NoMore() const;

    wp::Sequence SendQuestCompleted();
    wp::Sequence SendNewNotification(bool fin);

    // The banner's target while showing and when sliding away.
    static constexpr wp::vec2 kBannerShown{0, -85};
    static constexpr wp::vec2 kBannerGone{0, 75};

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    // Index 60 and on; a chain authored shorter than 60 ends where it ends.
    bool AllDone() const { return activeQuest >= kQuestCount || size_t(activeQuest) >= quests.size(); }
    void ShowProgress(const Quests& q);
    void ShowBanner(bool shown);
    void SetBannerTarget(wp::vec2 target);
};

}  // namespace game
