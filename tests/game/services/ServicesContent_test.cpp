#include <chrono>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/KeyValueStore.h"
#include "game/Registration.h"
#include "game/services/AchivementsManager.h"
#include "game/services/LoadingSceneController.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"
#include "game/services/ZoomingCircleController.h"

using engine::Engine;
using engine::SceneManager;
using game::LoadingSceneController;
using game::SavingScript;
using game::SoundManager;

namespace {

constexpr float kFrame = 1.0f / 60;

// The game's own content: content/build.json with the boot and menu scenes.
struct ContentRun : ::testing::Test {
    engine::RecordingAudioBackend backend;  // outlives the engine
    engine::LogCapture log;
    Engine e;

    static void SetUpTestSuite() {
        engine::RegisterEngineComponents(engine::TypeRegistry::Global());
        game::RegisterComponents(engine::TypeRegistry::Global());
    }
    ContentRun() {
        e.GetSystem<SceneManager>();
        e.GetSystem<engine::AudioSystem>().SetBackend(&backend);
        SceneManager::SetDeterministicLoads(true);
    }
    double RunUntilScene(int buildIndex, double limit = 3.0) {
        const double end = e.time() + limit;
        while (e.time() < end) {
            e.RunFrame(kFrame);
            if (e.activeScene().buildIndex() == buildIndex) return e.time();
        }
        return -1;
    }
    engine::GameObject* LoadingScreen() {
        for (auto& o : e.activeScene().objects())
            if (o->name() == "LoadingScreen") return o.get();
        return nullptr;
    }
    /// Warnings and errors, except the interface scaler's aspect line, which is a warning by design.
    std::string Errors() const {
        std::string out;
        for (auto& l : log.lines())
            if (l.level != engine::Log::Level::Info && l.text.rfind("ASPECT: ", 0) != 0) out += l.text + "\n";
        return out;
    }
};

}  // namespace

TEST_F(ContentRun, BootBringsTheServicesAndHandsOverToTheMenu) {
    ASSERT_GE(SceneManager::sceneCountInBuildSettings(), 2);
    auto wall = std::chrono::steady_clock::now();
    ASSERT_TRUE(SceneManager::LoadScene(0)) << Errors();
    SavingScript* store = SavingScript::Instance();
    ASSERT_NE(store, nullptr);
    ASSERT_NE(game::AchivementsManager::instance.get(), nullptr);

    const double menuAt = RunUntilScene(1);
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    ASSERT_GT(menuAt, 0) << Errors();
    EXPECT_LE(menuAt, 0.1 + 2 * kFrame);
    // The wall time is printed, not checked: a loaded machine would make the check fail for no fault
    // of the game (the start-up bar is measured by the benchmarks).
    std::printf("boot to menu: %.3f s game time, %.3f s wall time headless\n", menuAt, wallSeconds);

    // The store lived on; the menu has its own sound manager, achievements manager and loader.
    EXPECT_EQ(SavingScript::Instance(), store);
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->gameObject().scene(), &e.activeScene());
    for (auto* source : {&sound->carrotSource1, &sound->carrotSource2, &sound->carrotSource3,
                         &sound->jumpSource, &sound->otherSource, &sound->other2Source,
                         &sound->cutsceneSource, &sound->keySource, &sound->musicSource})
        EXPECT_TRUE(*source);
    for (auto* clip : {sound->jump, sound->doubleJump, sound->spring_jump, sound->collect_carrot,
                       sound->collect_key, sound->end_level, sound->obstacle, sound->death, sound->kill_enemy,
                       sound->ui_button_active, sound->music, sound->menuMusic, sound->startAnimMusic,
                       sound->lever, sound->fuse, sound->swoosh, sound->explosion, sound->explosion_flag})
        EXPECT_NE(clip, nullptr);
    EXPECT_TRUE(sound->musicSource->loop);
    ASSERT_NE(game::AchivementsManager::instance.get(), nullptr);
    EXPECT_EQ(game::AchivementsManager::instance->gameObject().scene(), &e.activeScene());
    ASSERT_NE(LoadingSceneController::Instance(), nullptr);
    sound->StartMusic();
    EXPECT_EQ(sound->musicSource->playingClip(), sound->menuMusic);
    EXPECT_EQ(Errors(), "");
}

TEST_F(ContentRun, LoadingTheMenuAgainGoesThroughTheClosingAndOpeningCircle) {
    ASSERT_TRUE(SceneManager::LoadScene(0));
    ASSERT_GT(RunUntilScene(1), 0) << Errors();
    e.RunFrame(kFrame);
    SavingScript::Instance()->startMenuFromMap = true;  // as when leaving a level for the map

    LoadingSceneController* loader = LoadingSceneController::Instance();
    engine::GameObject* screen = LoadingScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->activeSelf());
    auto* anim = screen->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    loader->StartLoading(0);
    e.RunFrame(kFrame);
    e.RunFrame(kFrame);
    EXPECT_TRUE(anim->IsInState("Closing")) << anim->currentStateName();
    e.RunFor(0.55f);
    EXPECT_TRUE(anim->IsInState("Closed")) << anim->currentStateName();
    engine::Scene* before = &e.activeScene();
    for (int i = 0; i < 10 && &e.activeScene() == before; ++i) e.RunFrame(kFrame);
    ASSERT_NE(&e.activeScene(), before);  // a fresh menu scene, same build index
    EXPECT_EQ(e.activeScene().buildIndex(), 1);
    EXPECT_NE(LoadingSceneController::Instance(), loader);

    // Coming from the map: the new menu starts under the circle and opens it.
    e.RunFrame(kFrame);
    screen = LoadingScreen();
    ASSERT_TRUE(screen->activeSelf());
    anim = screen->GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->IsInState("Opening")) << anim->currentStateName();
    e.RunFor(0.9f);
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_EQ(Errors(), "");
}

TEST_F(ContentRun, ProgressResetRunsTheBootStepAgainWithTheSameStore) {
    ASSERT_TRUE(SceneManager::LoadScene(0));
    ASSERT_GT(RunUntilScene(1), 0) << Errors();
    SavingScript* store = SavingScript::Instance();
    store->carrots = 30;
    store->soundON = 0;
    store->Save();
    e.RunFrame(kFrame);

    // The settings panel's reset: delete every key, load, clear the map flag, boot again.
    engine::KeyValueStore::Current().DeleteAll();
    store->Load();
    store->startMenuFromMap = false;
    ASSERT_TRUE(SceneManager::LoadScene(0));
    e.RunFrame(kFrame);
    EXPECT_EQ(e.activeScene().buildIndex(), 0);
    ASSERT_GT(RunUntilScene(1), 0);
    std::vector<SavingScript*> stores;
    engine::FindObjectsOfType(stores);
    EXPECT_EQ(stores, std::vector<SavingScript*>{store});  // the boot scene's copy removed itself
    EXPECT_EQ(store->carrots, 0);
    EXPECT_EQ(store->soundON, 0);  // kept as the player switched it
    EXPECT_NE(game::AchivementsManager::instance.get(), nullptr);
    EXPECT_EQ(Errors(), "");
}
