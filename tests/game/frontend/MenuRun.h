#pragma once
// The shipped menu scene as a run opens it, for the front end's tests.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/frontend/Localizer.h"
#include "game/frontend/MainMenu.h"
#include "game/state/Profile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/core/Scene.h"
#include "platform/host/HostBridge.h"
#include "platform/host/ScriptedHost.h"
#include "platform/scene/ProjectFile.h"
#include "platform/ui/Text.h"
#include "tests/game/support/GameWorld.h"

namespace gametest {

// The project's scenes registered as a run registers them, the profile set up
// by `before`, then the first scene (the menu) loaded and its first frame run.
struct MenuRun {
    std::unique_ptr<wp::Scene> scene;
    wp::ScriptedHost* host = nullptr;

    explicit MenuRun(const std::function<void(game::SavedProfile&)>& before = {}) {
        RegisterAll();
        wp::AudioSystem::SetDefaultOutput(wp::AudioOutputMode::None);
        scene = std::make_unique<wp::Scene>(1);
        wp::Assets::SetContentRoot("content");
        scene->MakeCurrent();
        host = &scene->GetSystem<wp::HostBridge>().UseHost<wp::ScriptedHost>();
        game::SavedProfile profile = game::ProfileOf(*scene);
        if (before) before(profile);
        wp::ProjectSettings project;
        std::vector<std::string> errors;
        EXPECT_TRUE(wp::ReadProjectFile("content", project, errors));
        wp::RegisterProjectScenes(*scene, project);
        EXPECT_EQ(scene->FirstSceneIndex(), 0);
        EXPECT_TRUE(scene->LoadSceneNow(0));
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) scene->Step(GameWorld::kFrame);
    }
    game::SavedProfile Profile() { return game::ProfileOf(*scene); }
    game::MainMenu& Menu() { return *scene->FindPath("/Menu")->GetComponent<game::MainMenu>(); }
    game::Localizer& Texts() { return *scene->FindPath("/Menu")->GetComponent<game::Localizer>(); }
    wp::SceneObject* At(std::string_view path) { return scene->FindPath(path); }

    // Every localized text shows entry `i` of its strings.
    void ExpectTextsIn(int i) {
        for (const game::Obje& o : Texts().objects) {
            ASSERT_NE(o.txt, nullptr);
            EXPECT_EQ(o.txt->text, game::WithLineBreaks(o.strings[size_t(i)])) << "language " << i;
        }
    }
};

}  // namespace gametest
