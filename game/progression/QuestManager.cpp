/*
 * Drives a chain of quests from one index, activeQuest, into the quests list. The first frame
 * loads the index from the profile, and SetQuestDetails turns it into markers, texts and a prize.
 * KilledEnemy counts matching reports; the one that completes the count pays out, stores the next
 * index and runs SetQuestDetails again. Two timed sequences share one banner, so their waits
 * depend on each other.
 */
#include "game/progression/QuestManager.h"

#include <algorithm>
#include <array>

#include "game/hud/Notification.h"
#include "game/progression/PrefsManager.h"
#include "game/shared/NameLocalizer.h"
#include "game/shared/NumberText.h"
#include "game/shared/ObjectPool.h"
#include "game/state/Profile.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

namespace {

// Targets spelled exactly like this are translated with SetCollect; other names go through SetName
// as creatures.
constexpr std::array<const char*, 5> kCollectibles = {"Diamond", "Heart", "Skull", "Star", "Treasure Chest"};

struct Headlines {
    const char* completed;
    const char* newQuest;
    const char* noMore;
};

// Rows are in language index order, so a new language needs its row at its own index and a wider
// range check in HeadlinesFor.
constexpr std::array<Headlines, 12> kHeadlines = {{
    {"Quest\ncompleted!", "New quest", "No more\nquest"},
    {"Búsqueda\ncompletada!", "Nueva búsqueda", "No más\nbúsqueda"},
    {"Квест\nзавершен!", "Новый квест", "Больше не надо\nКвест"},
    {"Busca\ncompleta!", "Nova busca", "Não mais\nbusca"},
    {"クエスト\n完了", "新しいクエスト", "もういや\nクエスト"},
    {"任务\n完成", "新任务", "不再\n寻求"},
    {"खोज\nपूरा", "नई क्वेस्ट", "अब और नहीं\nखोज"},
    {"Quest\nabgeschlossen", "Neue quest", "Keine weitere\nquest"},
    {"퀘스트\n완료", "새로운 퀘스트", "더 이상은 없어\n탐구"},
    {"Görev\ntamamlandı!", "Yeni görev", "Başka\ngörev kalmadı"},
    {"Quête\nterminée", "Nouvelle quête", "Plus de\nquête"},
    {"Ricerca\ncompletata", "Nuova ricerca", "Niente più\nricerca"},
}};

// An index outside 1-11, such as -3 or 12, falls back to row 0 and so cannot read past the table.
const Headlines& HeadlinesFor(int language) { return kHeadlines[language >= 1 && language <= 11 ? size_t(language) : 0]; }

std::string Prize(int experience) { return FormatNumber(experience) + " 经验"; }

}  // namespace

void Quests::Describe(wp::FieldBuilder<Quests>& b) {
    b.Field("progressName", &Quests::progressName).Field("image", &Quests::image);
    // The minimum of 1 suits KilledEnemy, which first compares progress after raising it to 1;
    // counting up would not meet a count of 0.
    b.Field("count", &Quests::count, wp::Between(1, 1e9, "kills or pick-ups"));
    b.Field("questObject", &Quests::questObject);
    b.Field("questPosition", &Quests::questPosition, wp::Between(-1e6, 1e6, "metres"));
}

void QuestManager::Describe(wp::TypeBuilder<QuestManager>& t) {
    using wp::Between;
    t.Field("localizer", &QuestManager::localizer).Field("quests", &QuestManager::quests);
    t.Field("activeQuest", &QuestManager::activeQuest, Between(0, 1e9, "quest index"));
    t.Field("activeProgress", &QuestManager::activeProgress, Between(0, 1e9, "kills or pick-ups"));
    t.Field("questImage", &QuestManager::questImage).Field("questName", &QuestManager::questName);
    t.Field("questProgress", &QuestManager::questProgress).Field("questPrize", &QuestManager::questPrize);
    t.Field("posPool", &QuestManager::posPool).Field("posObject", &QuestManager::posObject);
    t.Field("prefser", &QuestManager::prefser).Field("noMore", &QuestManager::noMore);
    t.Field("noMoreIcon", &QuestManager::noMoreIcon).Field("notiNext", &QuestManager::notiNext);
    t.Field("notification", &QuestManager::notification).Field("notiIcon", &QuestManager::notiIcon);
    t.Field("notiPrize", &QuestManager::notiPrize).Field("notiState", &QuestManager::notiState);
    t.Field("first", &QuestManager::first);
    t.Field("prizeExp", &QuestManager::prizeExp, Between(0, 1e9, "experience"));
    t.Field("sounder", &QuestManager::sounder);
    t.Field("completedSound", &QuestManager::completedSound).Field("newSound", &QuestManager::newSound);
    t.Field("language", &QuestManager::language, Between(INT_MIN, INT_MAX, "language index"));
    t.Op("KilledEnemy", &QuestManager::KilledEnemy);
    // KilledEnemy starts this sequence by its name alone, so the two strings must agree.
    // SendNewNotification takes an argument and is handed to StartSequence as a call instead.
    t.Sequence("SendQuestCompleted", &QuestManager::SendQuestCompleted);
    t.NoState();  // everything it holds is in its fields
}

void QuestManager::OnCreate() {
    posPool.clear();
    first = true;
}

void QuestManager::OnFirstFrame() {
    sounder = GetComponent<wp::AudioSource>();
    prefser = GetComponent<PrefsManager>();
    localizer = GetComponent<NameLocalizer>();
    SavedProfile profile = ProfileOf(GetScene());
    // A damaged negative index starts the chain again rather than reading before its start.
    activeQuest = std::max(0, profile.Get(keys::QuestActive));
    // Needs the localizer and the index set above: without the localizer the target would stay in
    // the base language.
    SetQuestDetails();
    // Reading this after SetQuestDetails is early enough, because the new-quest sequence looks up
    // its headline only after waiting at least 1 s.
    language = profile.Get(keys::Language);
}

void QuestManager::SetQuestDetails() {
    // Hiding the old markers also frees them for the pool, so this must come before SpawnPos asks
    // for new ones.
    for (wp::SceneObject* m : posPool)
        if (m && m->ActiveSelf()) m->SetActive(false);
    if (AllDone()) {
        if (questImage) questImage->Object()->SetActive(false);
        // The last quest's name, count and prize would stay under the all-done line.
        for (wp::Text* t : {questName, questProgress, questPrize})
            if (t) t->Object()->SetActive(false);
        if (noMore) noMore->SetActive(true);
        StartSequence("SendNewNotification", SendNewNotification(true));
        return;
    }
    Quests& q = quests[size_t(activeQuest)];
    if (localizer) {
        // The lookup compares base-language names, so it has to run before the translation
        // overwrites progressName. The name is replaced in place, so running this twice for one
        // quest would translate a translation.
        bool item = std::find(kCollectibles.begin(), kCollectibles.end(), q.progressName) != kCollectibles.end();
        q.progressName = item ? localizer->SetCollect(q.progressName) : localizer->SetName(q.progressName);
    }
    for (const wp::vec3& p : q.questPosition) SpawnPos(p);
    if (questName) questName->SetText(q.progressName);
    // Grows by one step per quest: index 0 gives 475, index 2 gives 1425 and index 59 gives 28500.
    prizeExp = activeQuest * kPrizeStep + kPrizeStep;
    if (questImage) questImage->SetPicture(q.image);
    ShowProgress(q);
    if (questPrize) questPrize->SetText(Prize(prizeExp));
    if (q.questObject) q.questObject->SetActive(true);
    StartSequence("SendNewNotification", SendNewNotification(false));
}

void QuestManager::ShowProgress(const Quests& q) {
    if (questProgress)
        questProgress->SetText("(" + FormatNumber(activeProgress) + "/" + FormatNumber(q.count) + ")");
}

// Names must match exactly, and other reports are ignored. The finished quest is settled before
// the index moves, since prizeExp and q still belong to it.
void QuestManager::KilledEnemy(const std::string& s) {
    if (AllDone()) return;
    Quests& q = quests[size_t(activeQuest)];
    if (q.progressName != s) return;
    ++activeProgress;
    if (activeProgress != q.count) {
        ShowProgress(q);
        return;
    }
    StartSequence("SendQuestCompleted");
    if (q.questObject) q.questObject->SetActive(false);
    // Paid before SetQuestDetails, which overwrites prizeExp with the next quest's prize.
    if (prefser) prefser->GetExp(float(prizeExp));
    ++activeQuest;
    ProfileOf(GetScene()).Set(keys::QuestActive, activeQuest);
    // Reset before SetQuestDetails, which writes the progress text, so the next quest starts at 0.
    activeProgress = 0;
    SetQuestDetails();
}

void QuestManager::SpawnPos(wp::vec3 pos) {
    wp::SceneObject* m = GetPooledPos();
    if (!m) return;
    // Shown at once so that the next request in the same loop does not get this marker again; the
    // pool hands out hidden entries.
    m->SetActive(true);
    m->transform.SetPosition(pos);
    // A quarter turn about x lays the marker's xy plane into the xz plane.
    m->transform.SetRotation(wp::quat(glm::radians(wp::vec3(90, 0, 0))));
    m->transform.SetLocalScale({100, 100, 1});
}

// Without a marker template this returns null, and SpawnPos then places nothing.
wp::SceneObject* QuestManager::GetPooledPos() {
    if (!posObject) return nullptr;
    return TakeFromPool(posPool, *posObject, nullptr);
}

std::string QuestManager::Completed() const { return HeadlinesFor(language).completed; }
std::string QuestManager::NewQuest() const { return HeadlinesFor(language).newQuest; }
std::string QuestManager::NoMore() const { return HeadlinesFor(language).noMore; }

void QuestManager::ShowBanner(bool shown) {
    if (notification) notification->Object()->SetActive(shown);
}

void QuestManager::SetBannerTarget(wp::vec2 target) {
    if (notification) notification->newPos = target;
}

// The first call after creation waits 1 s; later ones wait 4.5 s, which leaves room for the
// completed banner's 3 s showing and 1 s slide. The flag is cleared before the wait, so a sequence
// started meanwhile takes the longer delay.
wp::Sequence QuestManager::SendNewNotification(bool fin) {
    bool wasFirst = first;
    first = false;
    co_await wp::Wait(wasFirst ? 1.0f : 4.5f);
    if (sounder && newSound) sounder->PlayOneShot(newSound);
    if (fin) {
        if (notiIcon) notiIcon->SetPicture(noMoreIcon);
        if (notiState) notiState->SetText(NoMore());
        if (notiPrize) notiPrize->Object()->SetActive(false);
        if (notiNext) notiNext->SetActive(true);
    } else if (!AllDone()) {
        const Quests& q = quests[size_t(activeQuest)];
        if (notiIcon) notiIcon->SetPicture(q.image);
        if (notiPrize) notiPrize->SetText(Prize(prizeExp));
        if (notiState) notiState->SetText(NewQuest() + "\n<color=#00ffffff>" + q.progressName + "</color>");
    }
    ShowBanner(true);
    SetBannerTarget(kBannerShown);
    co_await wp::Wait(fin ? 10.0f : 3.0f);
    SetBannerTarget(kBannerGone);
    // Leaves the banner a second to slide away before it is hidden.
    co_await wp::Wait(1.0f);
    ShowBanner(false);
}

// Sets only the headline, leaving icon and prize as the last new-quest banner wrote them. It ends
// after 4 s, half a second before the next quest's banner is due.
wp::Sequence QuestManager::SendQuestCompleted() {
    ShowBanner(false);
    ShowBanner(true);
    if (sounder && completedSound) sounder->PlayOneShot(completedSound);
    if (notiState) notiState->SetText(Completed());
    SetBannerTarget(kBannerShown);
    co_await wp::Wait(3.0f);
    SetBannerTarget(kBannerGone);
    co_await wp::Wait(1.0f);
    ShowBanner(false);
}

}  // namespace game
