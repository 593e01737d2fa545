// The level interface prefab (content/prefabs/LevelUI.json) and the menu scene, loaded from the real
// content folder: their buttons are bound to registered operations, their animators know the names
// the interface code fires, and in a small level the buttons work through the EventSystem with
// taps at their pixel rectangles.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Registration.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace {

using engine::GameObject;
using engine::Vec2;

void RegisterAll() {
    static const bool done = [] {
        engine::RegisterEngineComponents(engine::TypeRegistry::Global());
        game::RegisterComponents(engine::TypeRegistry::Global());
        return true;
    }();
    (void)done;
}

// A level with only what the interface needs: the store, a camera, a floor, the rabbit (linked to
// the interface's tap prompt and tutorial windows as levels link them), a portal and the prefab.
std::string LevelText(int level) {
    return R"({ "objects": [
  { "name": "SavingScript", "components": [{ "type": "SavingScript" }] },
  { "name": "Main Camera", "tag": "MainCamera", "transform": { "position": [0, 40, -10] },
    "components": [{ "type": "Camera", "fields": { "orthographicSize": 75 } }] },
  { "name": "Floor", "tag": "Floor", "transform": { "position": [0, -9] },
    "components": [{ "type": "BoxCollider2D", "fields": { "size": [4000, 18] } }] },
  { "name": "Rabbit", "tag": "MPlayer", "transform": { "position": [0, 8.2] },
    "components": [
      { "type": "BoxCollider2D", "fields": { "size": [12, 16] } },
      { "type": "Rigidbody2D" },
      { "type": "SpriteRenderer", "fields": { "sortingLayerName": "Chicken" } },
      { "type": "PlayerController", "fields": { "setRunSpeed": 90, "jumpForce": 265, "slideSpeed": 30,
          "tapToStartText": "LevelUI/TapToStart", "tutorialWindow1": "LevelUI/TutorialWindow1",
          "tutorialWindow2": "LevelUI/TutorialWindow2" } }
    ] },
  { "name": "Portal", "tag": "Portal", "transform": { "position": [3000, 20] },
    "components": [{ "type": "BoxCollider2D", "fields": { "size": [10, 30], "isTrigger": true } },
                   { "type": "PortalController", "fields": { "sceneNumber": )" +
           std::to_string(level) + R"( } }] },
  { "prefab": "LevelUI" }
] })";
}

std::unique_ptr<engine::Scene> Build(std::string_view text, const std::string& file, int buildIndex,
                                     std::string& error) {
    std::unique_ptr<engine::SceneData> data = engine::SceneLoader::ReadSceneText(text, file, error);
    if (!data) return nullptr;
    return engine::SceneLoader::BuildScene(*data, buildIndex, error);
}

GameObject* Child(GameObject* root, std::string_view path) {
    engine::Transform* t = root ? root->transform().Find(path) : nullptr;
    return t ? &t->gameObject() : nullptr;
}

// The interface in a live level, driven frame by frame with taps at pixel positions.
class InterfaceLevel {
public:
    engine::ScriptedInput input;
    std::unique_ptr<engine::Engine> engine;
    GameObject* ui = nullptr;
    game::UI* component = nullptr;
    game::PlayerController* player = nullptr;
    game::SavingScript* store = nullptr;

    explicit InterfaceLevel(int level = 5) {
        RegisterAll();
        engine = std::make_unique<engine::Engine>();
        engine->GetSystem<engine::Input>().SetSource(&input);
        std::string error;
        std::unique_ptr<engine::Scene> scene =
            Build(LevelText(level), "interface_level.json", level + 1, error);
        if (!scene) {
            ADD_FAILURE() << error;
            return;
        }
        engine->QueueActiveScene(std::move(scene));
        engine->RunFrame(kFrame);
        ui = engine::Find("LevelUI");
        component = engine::FindObjectOfType<game::UI>();
        player = engine::FindObjectOfType<game::PlayerController>();
        store = engine::FindObjectOfType<game::SavingScript>();
    }
    ~InterfaceLevel() { engine.reset(); }

    GameObject* Get(std::string_view path) const { return Child(ui, path); }

    void Seconds(float s) { engine->RunFor(s, kFrame); }
    /// Taps at `pixels` (pressed one frame, released the next) and lets both frames run.
    void Tap(Vec2 pixels) {
        const int frame = engine->frameCount() + 1;
        input.Tap(frame, pixels);
        engine->RunFrame(kFrame);
        engine->RunFrame(kFrame);
        engine->RunFrame(kFrame);
    }
    /// Presses and releases `key` (down one frame, up the next) and lets the frames run.
    void PressKey(engine::Key key) {
        const int frame = engine->frameCount() + 1;
        input.Key(frame, key, true);
        input.Key(frame + 1, key, false);
        engine->RunFrame(kFrame);
        engine->RunFrame(kFrame);
        engine->RunFrame(kFrame);
    }
    /// Taps the centre of the object's screen rectangle.
    void TapOn(std::string_view path) {
        GameObject* go = Get(path);
        ASSERT_NE(go, nullptr) << path;
        const engine::Rect r = go->GetComponent<engine::RectTransform>()->GetScreenRect();
        Tap({r.x + r.width / 2, r.y + r.height / 2});
    }
    float Alpha(std::string_view path) const { return Get(path)->GetComponent<engine::CanvasGroup>()->alpha; }
    bool Active(std::string_view path) const {
        GameObject* go = Get(path);
        return go && go->activeInHierarchy();
    }

    static constexpr float kFrame = 1.0f / 60.0f;
    /// Bottom-left of the screen: open sky in the test level, no widget there.
    static constexpr Vec2 kPlayTap{60, 60};
};

}  // namespace

// Loading already checks that each call names an operation the target has; this makes sure every
// button is bound at all, and that every panel operation of the interface has a button.
TEST(InterfaceContent, EveryButtonOfLevelUiAndMenuCallsAnOperation) {
    RegisterAll();
    engine::Engine engine;
    struct Case {
        const char* file;
        std::string text;
        std::vector<std::string> required;
    };
    const Case cases[] = {
        {"level with LevelUI",
         LevelText(5),
         {"UI.ShowPausePanel", "UI.HidePausePanel", "UI.Restart", "UI.BackToMap", "UI.Continue",
          "UI.NextLevel", "UI.RateGame", "UI.ExitRateWindow", "TutorialSign.SignExit"}},
        {"scenes/menu.json",
         "",
         {"MainMenu.SelectLevel", "MainMenu.BackButton", "MainMenu.SettingsButton",
          "MainMenu.BackSettingsButton", "MainMenu.AchivementsUI", "SettingsUI.ToggleSound",
          "SettingsUI.ToggleMusic", "SettingsUI.OpenResetPanel", "SettingsUI.CloseResetPanel",
          "SettingsUI.ResetProgress", "SettingsUI.Mail", "SettingsUI.TwitterTelvo", "SettingsUI.MailKivo",
          "SettingsUI.VimeoKivo", "SettingsUI.MoreButton", "AchievementsList.Close",
          "ScrollRectScript.NextWorld", "ScrollRectScript.PreviousWorld"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        std::unique_ptr<engine::Scene> scene =
            c.text.empty() ? engine::SceneLoader::LoadScene(engine::Resources::ContentPath(c.file), 1, error)
                           : Build(c.text, c.file, 6, error);
        ASSERT_NE(scene, nullptr) << error;
        std::vector<engine::Button*> buttons;
        std::vector<GameObject*> roots;
        scene->GetRootGameObjects(roots);
        for (GameObject* r : roots) r->GetComponentsInChildren(buttons, true);
        ASSERT_FALSE(buttons.empty());
        std::vector<std::string> seen;
        for (engine::Button* b : buttons) {
            EXPECT_FALSE(b->onClick.empty()) << b->gameObject().name() << " has no call";
            for (const engine::Call& call : b->onClick.calls) {
                ASSERT_TRUE(call.target) << b->gameObject().name() << ": " << call.operation;
                EXPECT_NE(engine::FindOperationOn(*call.target, call.operation), nullptr)
                    << b->gameObject().name() << ": " << call.operation;
                seen.push_back(call.operation);
            }
        }
        for (const std::string& op : c.required)
            EXPECT_NE(std::find(seen.begin(), seen.end(), op), seen.end()) << "no button calls " << op;
    }
}

// Every designer reference of the interface is filled, and each animator the interface drives
// knows the triggers and states the code uses (a missing one would only log once and do nothing).
TEST(InterfaceContent, LevelUiReferencesAndAnimatorNamesMatchTheCode) {
    InterfaceLevel level;
    ASSERT_NE(level.component, nullptr);
    game::UI& ui = *level.component;
    for (const auto* ref :
         {&ui.gameOverPanel, &ui.endLevelPanel, &ui.pausePanel, &ui.pausebutton, &ui.lvlEndKey1,
          &ui.lvlEndKey2, &ui.lvlEndKey3, &ui.carrotCounter, &ui.keysCounter, &ui.freeTxt, &ui.panel_Rate})
        EXPECT_TRUE(*ref);
    EXPECT_TRUE(ui.carrotCounterTxt);
    EXPECT_TRUE(ui.keysCounterTxt);
    EXPECT_TRUE(ui.mainContinueButton);
    EXPECT_EQ(ui.storePageURL.rfind("https://", 0), 0u);
    ASSERT_NE(level.player, nullptr);
    EXPECT_EQ(level.player->tapToStartText.get(), level.Get("TapToStart"));
    EXPECT_EQ(level.player->tutorialWindow1.get(), level.Get("TutorialWindow1"));
    EXPECT_EQ(level.player->tutorialWindow2.get(), level.Get("TutorialWindow2"));

    struct Case {
        const char* path;
        std::vector<const char*> triggers;
        std::vector<const char*> states;
    };
    const Case cases[] = {
        {"HUD/CarrotCounter", {"Show", "Hide", "Earn"}, {}},
        {"HUD/KeysCounter", {"Show", "Hide", "Earn"}, {}},
        {"HUD/PauseButton", {"Show", "Hide"}, {}},
        {"PausePanel", {"Show", "Hide"}, {}},
        {"GameOverPanel", {"Show", "Hide"}, {}},
        {"EndLevelPanel", {"Show", "Hide"}, {}},
        {"EndLevelPanel/Window/Keys/Key1", {"unlock"}, {}},
        {"EndLevelPanel/Window/Keys/Key2", {"unlock"}, {}},
        {"EndLevelPanel/Window/Keys/Key3", {"unlock"}, {}},
        {"RatePanel", {}, {"Window_Rate_Show", "Window_Rate_Hide"}},
        {"TutorialWindow1", {"Close"}, {}},
        {"TutorialWindow2", {"Close"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* go = level.Get(c.path);
        ASSERT_NE(go, nullptr);
        auto* animator = go->GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        const engine::AnimatorController* controller = animator->runtimeAnimatorController;
        ASSERT_NE(controller, nullptr);
        for (const char* t : c.triggers) {
            const int p = controller->FindParameter(t);
            ASSERT_GE(p, 0) << t;
            EXPECT_EQ(controller->parameters()[static_cast<size_t>(p)].type,
                      engine::AnimatorController::ParameterType::Trigger)
                << t;
        }
        for (const char* s : c.states) EXPECT_GE(controller->FindState(s), 0) << s;
    }
    // The rate window is always active and stays invisible and untouchable until it is opened.
    EXPECT_TRUE(level.Active("RatePanel"));
    EXPECT_EQ(level.Alpha("RatePanel"), 0.0f);
    EXPECT_FALSE(level.Get("RatePanel")->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
}

// Start tap, then the pause button through the EventSystem: the pause panel opens and fades in,
// its Resume button closes it and the rabbit waits for the next start tap.
TEST(InterfaceLevel, PauseButtonTapOpensThePausePanelAndResumeClosesIt) {
    InterfaceLevel level;
    ASSERT_NE(level.player, nullptr);
    EXPECT_TRUE(level.Active("TapToStart"));
    EXPECT_FALSE(level.Active("HUD/PauseButton"));
    EXPECT_FALSE(level.Active("PausePanel"));

    level.Tap(InterfaceLevel::kPlayTap);
    EXPECT_FALSE(level.player->playerStop);
    EXPECT_FALSE(level.Active("TapToStart"));
    level.Seconds(0.6f);
    ASSERT_TRUE(level.Active("HUD/PauseButton"));
    EXPECT_FLOAT_EQ(level.Get("HUD/PauseButton")->transform().localScale().x, 1.0f);  // popped in
    EXPECT_FLOAT_EQ(level.Alpha("HUD/CarrotCounter"), 1.0f);
    EXPECT_EQ(level.component->carrotCounterTxt->text, "x0");

    level.TapOn("HUD/PauseButton");
    EXPECT_TRUE(level.player->gamePaused);
    EXPECT_TRUE(level.Active("PausePanel"));
    level.Seconds(0.5f);
    EXPECT_FLOAT_EQ(level.Alpha("PausePanel"), 1.0f);
    // The hidden pause button shrinks to nothing, so a tap where it was reaches nothing.
    EXPECT_FLOAT_EQ(level.Get("HUD/PauseButton")->transform().localScale().x, 0.0f);

    level.TapOn("PausePanel/Window/ResumeButton");
    level.Seconds(0.5f);
    EXPECT_TRUE(level.Active("PausePanel"));  // still fading out
    EXPECT_LT(level.Alpha("PausePanel"), 0.05f);
    level.Seconds(0.4f);
    EXPECT_FALSE(level.Active("PausePanel"));
    EXPECT_FALSE(level.player->gamePaused);
    EXPECT_TRUE(level.Active("TapToStart"));
    EXPECT_TRUE(level.player->playerStop);
}

// Escape (a pad's Start arrives as Escape) presses the pause button while it is shown, and Resume
// while the pause panel is open; while the button is hidden (before the start tap, after Resume
// until the next tap, at game over) the key does nothing.
TEST(InterfaceLevel, EscapePausesAndResumesAsTheButtonsDo) {
    InterfaceLevel level;
    ASSERT_NE(level.player, nullptr);
    level.PressKey(engine::Key::Escape);
    EXPECT_FALSE(level.player->gamePaused) << "before the start tap";
    EXPECT_FALSE(level.Active("PausePanel"));

    level.Tap(InterfaceLevel::kPlayTap);
    level.Seconds(0.6f);
    level.PressKey(engine::Key::Escape);
    EXPECT_TRUE(level.player->gamePaused);
    EXPECT_TRUE(level.Active("PausePanel"));
    EXPECT_EQ(level.player->pauseInt, 0);
    level.Seconds(0.5f);
    EXPECT_FLOAT_EQ(level.Alpha("PausePanel"), 1.0f);

    level.PressKey(engine::Key::Escape);
    level.Seconds(0.3f);
    level.PressKey(engine::Key::Escape);  // while it fades out: no second close, no reopening
    level.Seconds(0.6f);
    EXPECT_FALSE(level.Active("PausePanel"));
    EXPECT_FALSE(level.player->gamePaused);
    EXPECT_TRUE(level.player->playerStop);
    EXPECT_TRUE(level.Active("TapToStart"));

    level.PressKey(engine::Key::Escape);
    EXPECT_FALSE(level.player->gamePaused) << "halted, the pause button hidden";

    level.Tap(InterfaceLevel::kPlayTap);
    level.Seconds(0.6f);
    level.player->Death();
    level.player->gameOver = true;
    level.PressKey(engine::Key::Escape);
    EXPECT_FALSE(level.player->gamePaused) << "dead";
    EXPECT_FALSE(level.Active("PausePanel"));
}

// Game over before any checkpoint: Continue is greyed out and the line above it says why instead
// of promising a free continue; after a checkpoint it can be pressed, the line says it is free,
// and the panel goes away.
TEST(InterfaceLevel, GameOverContinueWorksOnlyAfterACheckpoint) {
    InterfaceLevel level;
    ASSERT_NE(level.player, nullptr);
    level.Tap(InterfaceLevel::kPlayTap);
    level.player->gameOver = true;
    level.component->ShowGameOverPanel();
    level.Seconds(0.5f);
    EXPECT_TRUE(level.Active("GameOverPanel/Window/FreeTxt"));
    const auto line = [&] {
        return level.Get("GameOverPanel/Window/FreeTxt")->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(line(), level.component->noCheckpointText);
    EXPECT_EQ(line().find("free"), std::string::npos);
    EXPECT_FLOAT_EQ(level.Alpha("GameOverPanel"), 1.0f);
    level.TapOn("GameOverPanel/Window/ContinueButton");
    level.Seconds(0.7f);
    EXPECT_TRUE(level.Active("GameOverPanel"));  // not interactable: nothing happened

    level.player->activeCheckpoint = 1;
    level.component->ShowGameOverPanel();
    EXPECT_EQ(line(), "Continue is free!");
    level.Seconds(0.4f);
    level.TapOn("GameOverPanel/Window/ContinueButton");
    level.Seconds(0.7f);
    EXPECT_FALSE(level.Active("GameOverPanel"));
}

// The end-of-level panel pops one key per key collected; after level 1 (never rated) Next opens
// the rate window, whose close button takes the player on.
TEST(InterfaceLevel, EndOfLevelKeysAndTheRateWindow) {
    InterfaceLevel level(1);
    ASSERT_NE(level.store, nullptr);
    level.store->gameRated = 0;
    level.component->keysCollected = 2;
    level.component->ShowEndLevelPanel();
    level.Seconds(1.8f);
    auto fullScale = [&](int i) {
        return level.Get("EndLevelPanel/Window/Keys/Key" + std::to_string(i) + "/Full")
            ->transform()
            .localScale()
            .x;
    };
    EXPECT_FLOAT_EQ(fullScale(1), 1.0f);
    EXPECT_FLOAT_EQ(fullScale(2), 1.0f);
    EXPECT_FLOAT_EQ(fullScale(3), 0.0f);

    level.TapOn("EndLevelPanel/Window/NextButton");
    EXPECT_TRUE(level.Get("RatePanel")->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
    EXPECT_FALSE(level.component->leavingLevel());
    level.Seconds(0.5f);
    EXPECT_FLOAT_EQ(level.Alpha("RatePanel"), 1.0f);  // faded in by "Window_Rate_Show"
    level.TapOn("RatePanel/Window/CloseButton");
    EXPECT_TRUE(level.component->leavingLevel());
    EXPECT_TRUE(level.store->startMenuFromMap);
    EXPECT_EQ(level.store->keys[1], 2);
    level.Seconds(1.1f);
    EXPECT_FLOAT_EQ(level.Alpha("RatePanel"), 0.0f);
}

// A tutorial window opened by the level holds the rabbit; a tap anywhere closes it.
TEST(InterfaceLevel, TutorialWindowClosesOnATap) {
    InterfaceLevel level;
    ASSERT_NE(level.player, nullptr);
    level.Tap(InterfaceLevel::kPlayTap);
    level.player->TutorialStop(2);
    EXPECT_TRUE(level.Active("TutorialWindow2"));
    EXPECT_TRUE(level.player->cutscene);
    level.Seconds(0.5f);
    EXPECT_FLOAT_EQ(level.Alpha("TutorialWindow2"), 1.0f);
    level.Tap(InterfaceLevel::kPlayTap);
    EXPECT_FALSE(level.player->cutscene);
    EXPECT_TRUE(level.player->playerStop);  // the closing tap does not start the run
    level.Seconds(0.6f);
    EXPECT_FALSE(level.Active("TutorialWindow2"));
    EXPECT_TRUE(level.Active("TapToStart"));
}

// Closing the window and tapping again at once starts the run; the closing window, still on
// screen for half a second, does not take that tap as a second close (which would bring the
// tap-to-start prompt back over the running game).
TEST(InterfaceLevel, AQuickStartTapWhileTheTutorialWindowClosesKeepsThePromptHidden) {
    InterfaceLevel level;
    ASSERT_NE(level.player, nullptr);
    level.Tap(InterfaceLevel::kPlayTap);
    level.player->TutorialStop(1);
    level.Seconds(0.5f);
    level.Tap(InterfaceLevel::kPlayTap);  // closes the window
    level.Tap(InterfaceLevel::kPlayTap);  // starts the run
    EXPECT_FALSE(level.player->playerStop);
    level.Seconds(0.6f);
    EXPECT_FALSE(level.Active("TutorialWindow1"));
    EXPECT_FALSE(level.Active("TapToStart"));
    EXPECT_FALSE(level.player->playerStop);
}
