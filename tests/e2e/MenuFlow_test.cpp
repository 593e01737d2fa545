// The real menu scene, played headless from the boot scene as the game starts: taps, keys and a
// game controller from the start screen to the map and into a level, the way back from a level,
// and what the map shows for stored progress.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LevelSession.h"
#include "engine/EngineModules.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Registration.h"
#include "game/hud/UI.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/MainMenu.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/SelectLevel.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kWorld = 266.66667f;
// Frames from the one in which Play is released to the last frame of the menu: the circle closes
// for 0.6 s, then the level loads.
constexpr int kPlayToLevelFrames = 36;

// The game from its boot scene, headless, with in-memory progress.
class Game {
public:
    Game() {
        levelbot::LevelSession::RegisterTypes();
        engine_ = std::make_unique<engine::Engine>();
        engine_->GetSystem<engine::SceneManager>();
        engine::SceneManager::SetDeterministicLoads(true);
        EXPECT_TRUE(engine::SceneManager::LoadScene(0));
    }
    engine::Engine& e() { return *engine_; }
    int scene() { return engine_->activeScene().buildIndex(); }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->RunFrame(kFrame);
    }
    bool RunUntil(const std::function<bool()>& done, float seconds = 5.0f) {
        for (float t = 0; t < seconds; t += kFrame) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Boot scene done, the menu just started; `setup` changes the store before the menu starts.
    void ToMenu(const std::function<void(game::SavingScript&)>& setup = {}) {
        Frame();
        if (setup && game::SavingScript::Instance()) setup(*game::SavingScript::Instance());
        ASSERT_TRUE(RunUntil([&] { return scene() == 1; }));
        Frame();
    }
    void Tap(engine::Vec2 p) {
        engine_->GetSystem<engine::Input>().QueuePointerDown(p);
        Frame();
        engine_->GetSystem<engine::Input>().QueuePointerUp(p);
        Frame();
    }
    // A key as the window's keyboard or pad gives it: the tap keys also tap, off the screen.
    void Key(engine::Key k) {
        const bool taps = k == engine::Key::Enter || k == engine::Key::Up || k == engine::Key::PadA;
        engine_->GetSystem<engine::Input>().QueueKey(k, true);
        if (taps) engine_->GetSystem<engine::Input>().QueuePointerDown(engine::InputActions::kKeyTapPosition);
        Frame();
        engine_->GetSystem<engine::Input>().QueueKey(k, false);
        if (taps) engine_->GetSystem<engine::Input>().QueuePointerUp(engine::InputActions::kKeyTapPosition);
        Frame();
    }
    game::MainMenu* menu() { return engine::FindObjectOfType<game::MainMenu>(); }
    game::SavingScript* store() { return game::SavingScript::Instance(); }
    game::PlayerLvlSelectController* marker() { return game::PlayerLvlSelectController::Instance(); }
    game::LevelSelectController* walker() { return engine::FindObjectOfType<game::LevelSelectController>(); }
    // An object by its path from a root of the active scene, shown or not.
    engine::GameObject* Find(const std::string& path) {
        const std::string first = path.substr(0, path.find('/'));
        for (const auto& o : engine_->activeScene().objects()) {
            if (o->transform().parent() || o->name() != first) continue;
            if (first.size() == path.size()) return o.get();
            if (engine::Transform* t = o->transform().Find(path.substr(first.size() + 1)))
                return &t->gameObject();
        }
        return nullptr;
    }
    engine::Vec2 Centre(const std::string& path) {
        engine::GameObject* go = path.find('/') == std::string::npos ? engine::Find(path) : Find(path);
        if (!go || !go->activeInHierarchy()) return {-1, -1};
        const engine::Rect r = go->GetComponent<engine::RectTransform>()->GetScreenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    engine::Vec2 FlagOnScreen(int level) {
        engine::GameObject* flag = Find("Map/Flags/Level " + std::to_string(level));
        const engine::Vec3 p = flag->transform().position();
        const engine::Vec3 s = engine::Camera::main()->WorldToScreenPoint({p.x, p.y + 5, 0});
        return {s.x, s.y};
    }
    bool MapReady() {
        game::MainMenu* m = menu();
        return m && m->mapShown() && !m->inputLocked();
    }
    // From the launched menu to the map.
    void OpenMapWithTaps() {
        Tap({640, 360});
        Frame(12);
        Tap({640, 360});
        ASSERT_TRUE(RunUntil([&] { return MapReady(); }, 2.0f));
    }
    std::string KeysText() { return Find("MenuUI/MapPanel/Keys/Count")->GetComponent<engine::Text>()->text; }
    float MapX() { return Find("Map")->transform().position().x; }

private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace

// Launch, two taps, the map; tap flag 2, Play; level 2 played by its recorded taps; Next; and back
// on the map: flag 2 raised once and stored so, the marker at level 3, three more keys.
TEST(MenuFlow, FromTheStartScreenThroughLevelTwoAndBackToTheMap) {
    Game g;
    g.ToMenu();
    ASSERT_TRUE(g.menu());
    EXPECT_FALSE(g.menu()->mapShown());
    g.OpenMapWithTaps();
    EXPECT_EQ(g.KeysText(), "0");
    ASSERT_TRUE(g.RunUntil([&] { return g.marker()->selectedLvl == 1; }, 1.0f));

    g.Tap(g.FlagOnScreen(2));
    ASSERT_TRUE(g.RunUntil([&] { return g.marker()->selectedLvl == 2 && !g.walker()->walking(); }, 3.0f));
    // The recording was made in a level started afresh, whose fixed physics steps begin with its
    // first frame: press Play so that the level's first frame falls where a fresh start's would,
    // on a frame at which the frames and the fixed steps meet.
    auto aligned = [&](int frames) {
        return std::abs(std::remainder(frames * static_cast<double>(kFrame), g.e().fixedDeltaTime())) < 1e-6;
    };
    while (!aligned(g.e().frameCount() + 2 + kPlayToLevelFrames)) g.Frame();
    const int pressed = g.e().frameCount() + 1;
    g.Tap(g.Centre("MenuUI/MapPanel/PlayButton"));
    ASSERT_TRUE(g.RunUntil([&] { return g.scene() == 3; }, 2.0f)) << "level 2 did not load";
    EXPECT_EQ(game::SavingScript::LoadInt("LastCompletedStage"), 0);  // saved before the start was recorded

    // Level 2 by its recording, counted from the frame the level became active.
    std::string error;
    std::vector<int> taps =
        levelbot::ReadTaps(std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level2.taps", &error);
    ASSERT_TRUE(error.empty()) << error;
    const int start = g.e().frameCount();  // the next frame is the level's first
    EXPECT_EQ(start - pressed, kPlayToLevelFrames + 1);
    engine::ScriptedInput recording;
    for (int f : taps) recording.Tap(start + f, levelbot::kTapPixels);
    g.e().GetSystem<engine::Input>().SetSource(&recording);
    game::PlayerController* rabbit = engine::FindObjectOfType<game::PlayerController>();
    ASSERT_NE(rabbit, nullptr);
    ASSERT_TRUE(g.RunUntil([&] { return rabbit->lvlCompleted; }, 120.0f))
        << "no portal: rabbit at " << rabbit->transform().position().x << ", stopped " << rabbit->playerStop
        << ", dead " << rabbit->gameOver << ", frame " << g.e().frameCount() - start;
    EXPECT_EQ(engine::FindObjectOfType<game::UI>()->keysCollected, 3);
    g.e().GetSystem<engine::Input>().SetSource(nullptr);
    ASSERT_TRUE(g.RunUntil([&] { return g.Centre("NextButton").x >= 0; }, 3.0f));
    g.Frame(60);
    g.Tap(g.Centre("NextButton"));
    ASSERT_TRUE(g.RunUntil([&] { return g.scene() == 1; }, 4.0f)) << "the menu never came";
    g.Frame();

    // Back on the map, at once.
    EXPECT_TRUE(g.menu()->mapShown());
    EXPECT_EQ(g.KeysText(), "3");
    engine::GameObject* flag2 = g.Find("Map/Flags/Level 2/Flag");
    game::SelectLevel* select2 = g.Find("Map/Flags/Level 2")->GetComponent<game::SelectLevel>();
    EXPECT_TRUE(select2->IsRunning("FlagAnimControl"));
    EXPECT_EQ(game::SavingScript::LoadInt("FlagAnimState2"), 1);
    ASSERT_TRUE(g.RunUntil([&] { return g.marker()->selectedLvl == 3; }, 1.0f));
    EXPECT_EQ(g.walker()->TargetLevel(), 3);
    g.Frame(200);
    EXPECT_TRUE(flag2->activeSelf());
    EXPECT_FALSE(select2->IsRunning("FlagAnimControl"));

    // The next time the map opens the flag is simply up.
    g.menu()->BackButton();
    g.Frame(60);
    g.OpenMapWithTaps();
    EXPECT_FALSE(select2->IsRunning("FlagAnimControl"));
    EXPECT_TRUE(flag2->activeSelf());
}

// Where the marker stands and which world the map shows when it opens, by the last level started.
TEST(MenuFlow, TheMapOpensAtTheLevelAfterTheLastStarted) {
    struct Case {
        int lastStage, level, world;
    } cases[] = {{0, 1, 1}, {1, 2, 1}, {7, 8, 2}, {53, 54, 10}, {54, 54, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastStage);
        Game g;
        g.ToMenu([&](game::SavingScript& s) {
            s.startMenuFromMap = true;
            s.lastCompletedStage = c.lastStage;
        });
        ASSERT_TRUE(g.RunUntil([&] { return g.marker()->selectedLvl == c.level; }, 2.0f))
            << "selected " << g.marker()->selectedLvl;
        g.Frame(150);
        EXPECT_NEAR(g.MapX(), -(c.world - 1) * kWorld, 0.5f);
        EXPECT_EQ(g.marker()->selectedLvl, c.level);
        // The world's stage counter shows; the others are put away.
        EXPECT_TRUE(g.Find("Map/Signs/Sign " + std::to_string(c.world) + "/Plaque")->activeSelf());
        EXPECT_FALSE(
            g.Find("Map/Signs/Sign " + std::to_string(c.world == 1 ? 2 : 1) + "/Plaque")->activeSelf());
    }
}

TEST(MenuFlow, TheMedalsShowTheMasteredWorldsOfTheStoredKeys) {
    struct Case {
        const char* name;
        std::vector<int> threeKeys;  // levels with three keys stored
        std::vector<int> medals;
    } cases[] = {
        {"none", {}, {}},
        {"world 1", {1, 2, 3, 4, 5}, {1}},
        {"world 1 but one level", {1, 2, 3, 5}, {}},
        {"worlds 2 and 10", {6, 7, 8, 9, 10, 11, 49, 50, 51, 52, 53}, {2, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.ToMenu([&](game::SavingScript& s) {
            s.startMenuFromMap = true;
            for (int level : c.threeKeys) s.keys[static_cast<size_t>(level)] = 3;
        });
        std::vector<int> shown;
        for (int w = 1; w <= 10; ++w)
            if (g.Find("MenuUI/MapPanel/Medals/World " + std::to_string(w) + "/Medal")->activeSelf())
                shown.push_back(w);
        EXPECT_EQ(shown, c.medals);
        EXPECT_EQ(g.KeysText(), std::to_string(3 * c.threeKeys.size()));
    }
}

// Without touching the screen: keys, then a game controller, from the start screen to level 3.
TEST(MenuFlow, KeysAloneOrAGamepadAloneReachLevelThree) {
    struct Case {
        const char* name;
        engine::Key tap, right, play;
    } cases[] = {{"keys", engine::Key::Enter, engine::Key::Right, engine::Key::Enter},
                 {"gamepad", engine::Key::PadA, engine::Key::PadRight, engine::Key::PadA}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        g.ToMenu();
        g.Key(c.tap);  // the opening
        g.Frame(10);
        g.Key(c.tap);  // to the map
        ASSERT_TRUE(g.RunUntil([&] { return g.MapReady(); }, 2.0f));
        ASSERT_TRUE(g.RunUntil([&] { return g.marker()->selectedLvl == 1; }, 1.0f));
        g.Key(c.right);
        g.Key(c.right);
        ASSERT_TRUE(g.RunUntil([&] { return g.marker()->selectedLvl == 3 && !g.walker()->walking(); }, 3.0f));
        g.Frame(2);
        g.Key(c.play);
        ASSERT_TRUE(g.RunUntil([&] { return g.scene() == 4; }, 2.0f)) << "level 3 did not load";
        EXPECT_EQ(g.store()->lastCompletedStage, 3);
    }
}

// Escape (or a pad's B) goes back a screen: from the settings to the map, from the map to the start
// screen; every button of a panel is reached with Tab.
TEST(MenuFlow, EscapeGoesBackAndTabReachesEveryButton) {
    Game g;
    g.ToMenu([](game::SavingScript& s) { s.startMenuFromMap = true; });
    g.Frame(60);
    ASSERT_TRUE(g.MapReady());
    std::vector<std::string> reached;
    for (int i = 0; i < 6; ++i) {
        g.Key(engine::Key::Tab);
        reached.push_back(engine::EventSystem::current()->focusedButton()->gameObject().name());
    }
    std::sort(reached.begin(), reached.end());
    EXPECT_EQ(reached, (std::vector<std::string>{"AchievementsButton", "BackButton", "NextWorld",
                                                 "PlayButton", "PreviousWorld", "SettingsButton"}));
    // To the settings with the keyboard and back with Escape.
    while (engine::EventSystem::current()->focusedButton()->gameObject().name() != "SettingsButton")
        g.Key(engine::Key::Tab);
    g.Key(engine::Key::Enter);
    ASSERT_TRUE(g.RunUntil(
        [&] { return g.Find("MenuUI/SettingsPanel")->activeSelf() && !g.menu()->inputLocked(); }, 2.0f));
    g.Key(engine::Key::PadB);
    ASSERT_TRUE(g.RunUntil([&] { return g.MapReady(); }, 2.0f));
    g.Key(engine::Key::Escape);
    ASSERT_TRUE(g.RunUntil([&] { return g.menu()->startScreenOpen(); }, 2.0f));
    EXPECT_FALSE(g.Find("Map")->activeSelf());
}

// The map at rest and the marker walking cost no heap allocation per frame (the menu's own work,
// without drawing).
TEST(MenuFlow, SteadyFramesOfTheMapDoNotAllocate) {
    Game g;
    g.ToMenu([](game::SavingScript& s) { s.startMenuFromMap = true; });
    g.Frame(180);  // the glide and the first selection are done; buffers have grown
    alloccount::Start();
    g.Frame(60);
    EXPECT_EQ(alloccount::Stop(), 0) << "heap allocations in 60 frames of the map at rest";
    // Walking between two flags (no flag is met on the way, so no counter changes).
    g.walker()->target = 1;  // the point between levels 1 and 2
    g.walker()->instantMovement = false;
    g.Frame(2);
    alloccount::Start();
    for (int i = 0; i < 30 && g.walker()->walking(); ++i) g.Frame();
    EXPECT_EQ(alloccount::Stop(), 0) << "heap allocations while the marker walks";
}
