#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class LoadingSceneController;
class PlayerController;
class PortalController;
class SavingScript;

/// The level's interface: carrot and key counters, pause button and panel, game-over panel with the
/// free continue, end-of-level panel with its key unlocks, and the rate window. Turns the player's
/// choices into banked carrots, best key counts and scene loads.
class UI final : public engine::Behaviour {
public:
    /// The interface's parameterless event type.
    using UIDelegate = engine::Event<>;

    UIDelegate continueEvent;
    UIDelegate pauseONEvent;
    UIDelegate pauseOFFEvent;
    /// The pause panel starts to close (Resume, or the pause key again).
    UIDelegate resumeEvent;

private:
    engine::Ref<PortalController> portalController;
    engine::Ref<SavingScript> savingScript;
    engine::Ref<LoadingSceneController> loadingSceneController;
    engine::Ref<PlayerController> playerController;

public:
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> endLevelPanel;
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> pausebutton;
    engine::Ref<engine::GameObject> lvlEndKey1;
    engine::Ref<engine::GameObject> lvlEndKey2;
    engine::Ref<engine::GameObject> lvlEndKey3;
    engine::Ref<engine::GameObject> carrotCounter;
    engine::Ref<engine::GameObject> keysCounter;
    engine::Ref<engine::GameObject> freeTxt;

private:
    engine::Ref<engine::Animator> gameOverPanelAnim;
    engine::Ref<engine::Animator> endLevelPanelAnim;
    engine::Ref<engine::Animator> pausePanelAnim;
    engine::Ref<engine::Animator> lvlEndKey1Anim;
    engine::Ref<engine::Animator> lvlEndKey2Anim;
    engine::Ref<engine::Animator> lvlEndKey3Anim;
    engine::Ref<engine::Animator> carrotCounterAnim;
    engine::Ref<engine::Animator> keysCounterAnim;
    engine::Ref<engine::Animator> pauseButtonAnim;

public:
    int32_t carrotsCollected = 0;
    int32_t keysCollected = 0;
    engine::Ref<engine::Text> carrotCounterTxt;
    engine::Ref<engine::Text> keysCounterTxt;
    engine::Ref<engine::Button> mainContinueButton;
    engine::Ref<engine::GameObject> panel_Rate;
    /// The end-of-level panel's time of the run, the level's best, and "New best!" (shown in the
    /// best's place when the run set it).
    engine::Ref<engine::Text> endTimeTxt;
    engine::Ref<engine::Text> endBestTxt;
    engine::Ref<engine::GameObject> newBestBadge;

private:
    engine::Ref<engine::CanvasGroup> cg_panel_Rate;
    engine::Ref<engine::Text> freeTxtText;
    std::string freeTextWithCheckpoint;

public:
    /// The game's page in the application store, opened after rating (a setting of the scene).
    std::string storePageURL;
    /// The game-over panel's line when no checkpoint was reached and Continue is greyed out; with a
    /// checkpoint the line keeps the text content gave it.
    std::string noCheckpointText = "No flag reached yet: try again!";

    void Restart();
    void BackToMap();
    void NextLevel();
    /// Whether leaving `level` through the end-of-level panel first asks for a rating (while the
    /// game has not been rated): levels 1 and 3, after the player has seen a little of the game.
    static bool AsksForRating(int32_t level) { return level == 1 || level == 3; }
    void RateGame();
    void ExitRateWindow();
    void ShowEndLevelPanel();
    void Continue();
    void ShowGameOverPanel();
    void ShowPausePanel();
    void HidePausePanel();
    void ShowPauseButton();
    void HidePauseButton();
    void ShowCarrotCounter();
    void HideCarrotCounter();
    void UpdateCarrotCounter();
    void ShowKeysCounter();
    void HideKeysCounter();
    void UpdateKeysCounter();

    /// True once `Restart`, `BackToMap` or the level finish has started leaving the scene; later
    /// presses of those buttons are ignored (the first press wins).
    bool leavingLevel() const { return leaving; }
    /// The current level's number (the portal's `sceneNumber`; 0 without a portal).
    int32_t sceneNumber() const;

    static void Reflect(engine::TypeBuilder<UI>& t);

private:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    /// Escape or a pad's Start: the pause button's press while it can be pressed, Resume's while
    /// the pause panel is open.
    void PauseKey();

    void NextLevel2();
    /// Fills the end-of-level panel's time, best and "New best!" from the rabbit's clock.
    void ShowRunTime();
    void UnactiveRatePanel();
    void HideGameOverPanel();
    void UnactiveGameOverPanel();
    void UnactivePausePanel();
    void CCounterDisable();
    void KCounterDisable();
    engine::Routine EndLvlAnims();

    void ClickSound();
    void BankCarrots();

    bool leaving = false;
};

}  // namespace game
