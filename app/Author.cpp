/*
 * Fills a scene file with spawned creatures from the command line. RunAuthor checks the arguments,
 * calls SetUpAuthoring, reads the scene text and hands it to SpawnIntoSceneText, then writes the
 * result over the same file. SpawnIntoSceneText builds two scenes from that one text: a live one
 * that supplies the ground, and a dormant one that receives the creatures and is saved.
 * SetUpAuthoring has to succeed before any scene text is prepared, and the content root it sets is
 * shared state that later steps rely on.
 */
#include "app/Author.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/HostSetup.h"
#include "app/Options.h"
#include "app/Project.h"
#include "app/RegisterEngine.h"
#include "game/creatures/Creature.h"
#include "game/creatures/DeathManager.h"
#include "game/creatures/EnemySpawner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavWorld.h"
#include "platform/scene/ProjectFile.h"
#include "platform/scene/SceneFiles.h"

namespace app {

namespace {

// Gives a job ready for Build, or null with the job's own message in `error`; `error` is left
// alone on success.
std::unique_ptr<wp::SceneFileJob> Prepared(const std::string& path, const std::string& text, std::string& error) {
    auto job = wp::SceneFileJob::FromText(path, text);
    if (!job->PrepareAll()) {
        error = job->Error();
        return nullptr;
    }
    return job;
}

// Counts `o` itself as well as everything below it, so a creature nested under another counts too:
// a plain holder with three creatures, one carrying a fourth, gives 4. `o` must not be null.
size_t CreaturesUnder(const wp::SceneObject* o) {
    size_t n = o->GetComponent<game::Creature>() ? 1 : 0;
    for (const wp::SceneObject* c : o->Children()) n += CreaturesUnder(c);
    return n;
}

const char* kUsage =
    "usage: wildpaw-author spawn --scene NAME --seed N [--multiplier F] [--content DIR]\n";

}  // namespace

// The content root is set on every call, the rest only until one call succeeds. `done` is set
// last, so a call that failed to read the project can be repeated.
bool SetUpAuthoring(const std::string& contentRoot, std::string& error) {
    static bool done = false;
    wp::Assets::SetContentRoot(contentRoot);
    if (done) return true;
    wp::ProjectSettings project;
    std::vector<std::string> errors;
    if (!wp::ReadProjectFile(contentRoot, project, errors)) {
        error = errors.empty() ? contentRoot + ": cannot read the project file" : errors[0];
        return false;
    }
    ApplyProjectTables(project);
    // The live copy of a scene plays no sound.
    wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);
    RegisterAll();
    Options none;
    none.host = "none";
    SetUpGame(none);
    done = true;
    return true;
}

bool SpawnIntoSceneText(const SpawnRequest& request, const std::string& sceneText, std::string& out,
                        std::string& error, std::ostream& progress) {
    const std::string path = "scenes/" + request.scene + ".json";
    auto dormantJob = Prepared(path, sceneText, error);
    // Skipped when the first job failed, so `error` keeps that message and the one null check
    // below covers both jobs.
    auto liveJob = dormantJob ? Prepared(path, sceneText, error) : nullptr;
    if (!liveJob) return false;

    // Where the ground is: the same scene, come up as in play.
    wp::Scene live(request.seed);
    liveJob->Build(live);
    live.GetSystem<wp::NavWorld>().EnsureMesh();

    // What is saved: loaded, never come up, so no component has touched its fields.
    wp::Scene dormant(request.seed);
    // The batch stays open through the spawning and the save; ending it before then would let
    // components start and change what is written.
    dormant.BeginBatch();
    dormantJob->Build(dormant);

    std::vector<game::EnemySpawner*> spawners;
    game::DeathManager* deaths = nullptr;
    // Spawners are gathered before any of them runs, so this walk is over by the time objects are
    // added or replaced. The first DeathManager found is the one used.
    for (wp::SceneObject* o : dormant.AllObjects()) {
        if (auto* s = o->GetComponent<game::EnemySpawner>()) spawners.push_back(s);
        if (!deaths) deaths = o->GetComponent<game::DeathManager>();
    }
    if (spawners.empty() || !deaths) {
        error = wp::Assets::ContentRoot() + "/" + path + ": " +
                (spawners.empty() ? "no EnemySpawner to run" : "no DeathManager to register the creatures in");
        return false;
    }
    for (game::EnemySpawner* s : spawners) {
        // Tests whether a factor was given, not its value, so a factor of 0 also replaces the
        // authored one.
        if (request.multiplier) s->multipler = *request.multiplier;
        s->SpawnAnimals(live);
        const std::string& label = s->region.empty() ? s->Object()->Name() : s->region;
        progress << "spawn: " << label << ": " << CreaturesUnder(s->holder) << " creatures\n";
    }
    // Every creature that is not a companion hears of deaths and is switched by distance.
    deaths->creatures.clear();
    // This needs a fresh walk after the last spawner: each one replaces its region's creatures, so
    // entries from before could point at removed objects and would lack the new ones.
    for (wp::SceneObject* o : dormant.AllObjects())
        if (auto* c = o->GetComponent<game::Creature>(); c && c->type != game::Creature::Type::Companion)
            deaths->creatures.push_back(c);
    progress << "spawn: " << deaths->creatures.size() << " creatures registered in " << path << " (seed "
             << request.seed << ")\n";
    out = wp::SaveSceneText(dormant, dormantJob->BuildIndex());
    return true;
}

// Returns 2 for a bad command line, 1 when set-up, reading, spawning or writing fails, and 0 once
// the file is written.
int RunAuthor(int argc, const char* const* argv, std::ostream& progress, std::ostream& err) {
    std::vector<std::string> args(argv, argv + argc);
    if (args.empty() || args[0] != "spawn") {
        err << kUsage;
        return 2;
    }
    SpawnRequest request;
    std::string content = "content";
    bool seeded = false;
    // Options come in pairs, and the body steps past the value: in `spawn --scene cave --seed 7`,
    // i is 1, then 3. A repeated option keeps its last value.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) {
            err << "wildpaw-author: " << a << " needs a value\n" << kUsage;
            return 2;
        }
        const std::string& v = args[++i];
        char* end = nullptr;
        if (a == "--scene") {
            request.scene = v;
        } else if (a == "--content") {
            content = v;
        } else if (a == "--seed") {
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // strtoull takes a minus sign and wraps, so "-1" would become a huge seed without the
            // first-character test. `*end` turns away trailing text such as "12x".
            if (v.empty() || *end || v[0] == '-') {
                err << "wildpaw-author: --seed: expected a whole number, got \"" << v << "\"\n";
                return 2;
            }
            request.seed = n;
            seeded = true;
        } else if (a == "--multiplier") {
            float f = std::strtof(v.c_str(), &end);
            // The isfinite test is needed for "nan", which passes both range comparisons.
            if (v.empty() || *end || !std::isfinite(f) || f < 0 || f > 1000) {
                err << "wildpaw-author: --multiplier: expected a number from 0 to 1000, got \"" << v << "\"\n";
                return 2;
            }
            request.multiplier = f;
        } else {
            err << "wildpaw-author: unknown option " << a << "\n" << kUsage;
            return 2;
        }
    }
    // The default seed in SpawnRequest is not used here: a run must name its seed.
    if (!seeded) {
        err << "wildpaw-author: spawn needs --seed\n" << kUsage;
        return 2;
    }
    std::string error;
    if (!SetUpAuthoring(content, error)) {
        err << "wildpaw-author: " << error << "\n";
        return 1;
    }
    const std::string path = "scenes/" + request.scene + ".json";
    std::string text, problem;
    if (!wp::ReadWholeFile(content + "/" + path, wp::kMaxContentFileBytes, text, problem)) {
        err << "wildpaw-author: " << content << "/" << path << ": " << problem << "\n";
        return 1;
    }
    std::string out;
    // The write is tried only after a successful spawn, so a failed spawn leaves the file as it
    // was.
    if (!SpawnIntoSceneText(request, text, out, error, progress) || !wp::WriteContentFile(path, out, error)) {
        err << "wildpaw-author: " << error << "\n";
        return 1;
    }
    progress << "wrote " << content << "/" << path << "\n";
    return 0;
}

}  // namespace app
