/*
 * Runs the level's interface: counters, pause, game over, the end-of-level panel and the ways out
 * of the level. Panels are switched on at once and animated, while hiding plays an animation first
 * and a delayed call finishes the job. Pausing and continuing act on the player and then raise
 * events for other objects, such as the barrels that stop on a pause. The exits share the
 * `leaving` flag, which lets only the first of them store progress and start loading.
 */
#include "game/hud/UI.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/input/InputActions.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/level/BestRun.h"
#include "game/level/PortalController.h"
#include "game/level/ResetLever.h"
#include "game/level/RunRecorder.h"
#include "game/player/PlayerController.h"
#include "game/services/LoadingSceneController.h"
#include "game/services/ProgressionEvents.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {

// These three helpers accept empty references, so a panel, counter or animator left unset in a
// scene is skipped instead of crashing the caller.
engine::Animator* AnimatorOf(const engine::Ref<engine::GameObject>& obj) {
    engine::GameObject* o = obj.get();
    return o ? o->GetComponent<engine::Animator>() : nullptr;
}

void SetActive(const engine::Ref<engine::GameObject>& obj, bool value) {
    if (engine::GameObject* o = obj.get()) o->SetActive(value);
}

void Trigger(const engine::Ref<engine::Animator>& a, const char* name) {
    if (engine::Animator* an = a.get()) an->SetTrigger(name);
}

}  // namespace

void UI::Awake() {
    portalController = engine::FindObjectOfType<PortalController>();
    savingScript = engine::FindObjectOfType<SavingScript>();
    loadingSceneController = engine::FindObjectOfType<LoadingSceneController>();
    // The scene's own loader wins; the shared instance is used only when the search finds none.
    if (!loadingSceneController) loadingSceneController = LoadingSceneController::Instance();
    playerController = engine::FindObjectOfType<PlayerController>();

    gameOverPanelAnim = AnimatorOf(gameOverPanel);
    endLevelPanelAnim = AnimatorOf(endLevelPanel);
    pausePanelAnim = AnimatorOf(pausePanel);
    lvlEndKey1Anim = AnimatorOf(lvlEndKey1);
    lvlEndKey2Anim = AnimatorOf(lvlEndKey2);
    lvlEndKey3Anim = AnimatorOf(lvlEndKey3);
    carrotCounterAnim = AnimatorOf(carrotCounter);
    keysCounterAnim = AnimatorOf(keysCounter);
    pauseButtonAnim = AnimatorOf(pausebutton);

    if (engine::GameObject* rate = panel_Rate.get())
        cg_panel_Rate = rate->GetComponent<engine::CanvasGroup>();
    if (engine::GameObject* free = freeTxt.get()) {
        freeTxtText = free->GetComponent<engine::Text>();
        if (!freeTxtText) freeTxtText = free->GetComponentInChildren<engine::Text>();
        // The designer's wording is kept here because ShowGameOverPanel overwrites the label and
        // must be able to put it back once a checkpoint is active.
        if (freeTxtText) freeTextWithCheckpoint = freeTxtText->text;
    }
}

void UI::Start() {
    SetActive(endLevelPanel, false);
    SetActive(gameOverPanel, false);
    SetActive(pausePanel, false);
    // The pause button stays off until ShowPauseButton is called, which also keeps PauseKey from
    // opening the panel before then.
    SetActive(pausebutton, false);
    if (carrotCounterTxt) carrotCounterTxt->text = "0";
    if (keysCounterTxt) keysCounterTxt->text = "0";
    if (PlayerController* p = playerController.get())
        p->carrotCollisionEvent.Subscribe(this, [this] { UpdateCarrotCounter(); });
    if (SoundManager* s = SoundManager::Instance()) s->StartMusic();
    engine::InputActions::Current().pausePressed.Subscribe(this, [this] { PauseKey(); });
}

void UI::PauseKey() {
    PlayerController* p = playerController.get();
    if (!p) return;
    if (p->gamePaused) {
        // A second press while the panel fades out changes nothing, as a second Resume would not.
        if (!IsInvoking("UnactivePausePanel")) HidePausePanel();
        return;
    }
    // The key stands for the pause button, so it works only while the button can be pressed: shown
    // (from the start tap on) and not shrunk away, which it is whenever the rabbit stands halted.
    engine::GameObject* button = pausebutton.get();
    if (button && button->activeInHierarchy() && !p->playerStop) ShowPausePanel();
}

// The argument is ignored, so both leaving and returning to the application ask for the pause
// panel. The checks in ShowPausePanel leave a run that is already paused, lost or completed as it
// is.
void UI::OnApplicationPause(bool /*paused*/) {
    ShowPausePanel();
}

// Without a portal the result is 0, the same scene number that NextLevel2 and BackToMap load when
// leaving.
int32_t UI::sceneNumber() const {
    PortalController* portal = portalController.get();
    return portal ? portal->sceneNumber : 0;
}

void UI::ClickSound() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->ui_button_active, s->otherSource);
}

// Adds this run's carrots to the stored total in memory: 40 stored and 12 collected give 52. The
// run's count is not reset, so a second call would add it again; callers set `leaving` first to
// prevent that, and call Save afterwards.
void UI::BankCarrots() {
    if (SavingScript* s = savingScript.get()) s->carrots += carrotsCollected;
}

// --- Counters ---

void UI::ShowCarrotCounter() {
    // A counter shown again within a second of being hidden (a quick resume) must stay shown.
    CancelInvoke("CCounterDisable");
    SetActive(carrotCounter, true);
    Trigger(carrotCounterAnim, "Show");
}

void UI::HideCarrotCounter() {
    Trigger(carrotCounterAnim, "Hide");
    // The object is switched off a second later because an inactive counter could not show its
    // "Hide" animation.
    Invoke("CCounterDisable", 1.0f, [this] { CCounterDisable(); });
}

void UI::CCounterDisable() {
    SetActive(carrotCounter, false);
}

void UI::UpdateCarrotCounter() {
    int32_t banked = 0;
    if (SavingScript* s = savingScript.get()) banked = s->carrots;
    // Shows the stored total plus the carrots of this run, which are not banked until the level is
    // left. With 40 stored and 12 collected it reads "x52".
    if (carrotCounterTxt) carrotCounterTxt->text = "x" + std::to_string(carrotsCollected + banked);
    Trigger(carrotCounterAnim, "Earn");
}

void UI::ShowKeysCounter() {
    // Drops the switch-off that an earlier HideKeysCounter may have left pending, which would
    // otherwise blank the counter just shown.
    CancelInvoke("KCounterDisable");
    SetActive(keysCounter, true);
    Trigger(keysCounterAnim, "Show");
}

void UI::HideKeysCounter() {
    Trigger(keysCounterAnim, "Hide");
    Invoke("KCounterDisable", 1.0f, [this] { KCounterDisable(); });
}

void UI::KCounterDisable() {
    SetActive(keysCounter, false);
}

void UI::UpdateKeysCounter() {
    // Unlike the carrots, keys show this run's count alone, without what the store holds for the
    // level.
    if (keysCounterTxt) keysCounterTxt->text = "x" + std::to_string(keysCollected);
    Trigger(keysCounterAnim, "Earn");
}

void UI::ShowPauseButton() {
    SetActive(pausebutton, true);
    Trigger(pauseButtonAnim, "Show");
}

void UI::HidePauseButton() {
    // Only the animation plays and the object stays active. That is why PauseKey also has to look
    // at the player's `playerStop`.
    Trigger(pauseButtonAnim, "Hide");
}

// --- Pause ---

void UI::ShowPausePanel() {
    ClickSound();
    PlayerController* p = playerController.get();
    // A lost or completed level has its own panel, and a run already paused must not raise the
    // pause event twice.
    if (!p || p->gameOver || p->gamePaused || p->lvlCompleted) return;
    p->EnterPause();
    SetActive(pausePanel, true);
    HidePauseButton();
    HideCarrotCounter();
    HideKeysCounter();
    Trigger(pausePanelAnim, "Show");
    // Raised last, when the player has entered the pause and the panel is up. Barrels answer it by
    // saving their vertical speed and standing still.
    pauseONEvent.Raise();
}

void UI::HidePausePanel() {
    PlayerController* p = playerController.get();
    if (!p || !p->gamePaused) return;
    ClickSound();
    // A second press while the panel closes resumes nothing new.
    const bool closing = IsInvoking("UnactivePausePanel");
    Trigger(pausePanelAnim, "Hide");
    // The player stays paused for these 0.8 seconds. `closing` had to be read before this call:
    // afterwards the delayed call is pending in every case, and resumeEvent would never be raised.
    Invoke("UnactivePausePanel", 0.8f, [this] { UnactivePausePanel(); });
    if (!closing) resumeEvent.Raise();
}

void UI::UnactivePausePanel() {
    SetActive(pausePanel, false);
    // The pause ends here, after the panel has faded, not when the button is pressed.
    if (PlayerController* p = playerController.get()) p->LeavePause();
}

// --- Game over and continue ---

void UI::ShowGameOverPanel() {
    SetActive(gameOverPanel, true);
    HidePauseButton();
    Trigger(gameOverPanelAnim, "Show");
    SetActive(freeTxt, true);
    PlayerController* p = playerController.get();
    // A checkpoint number of 0 means none was reached. Continue is then greyed out, and the same
    // result picks the label's text, so the two cannot disagree.
    const bool canContinue = p && p->activeCheckpoint != 0;
    if (engine::Button* b = mainContinueButton.get()) b->interactable = canContinue;
    // "Continue is free!" above a greyed-out Continue would promise what the panel refuses.
    if (engine::Text* t = freeTxtText.get())
        t->text = canContinue ? freeTextWithCheckpoint : noCheckpointText;
    ProgressionEvents::Fail(sceneNumber());
}

void UI::Continue() {
    ClickSound();
    HideGameOverPanel();
    // The lever to reset sits on the main camera's object; a scene without one skips this step.
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* reset = cam->gameObject().GetComponent<ResetLever>()) reset->ResetState();
    if (PlayerController* p = playerController.get()) p->MovePlayerToCheckpoint();
    if (SoundManager* s = SoundManager::Instance()) s->StartMusic();
    // Comes after the player has been sent to the checkpoint, so listeners run with that move
    // already requested.
    continueEvent.Raise();
}

void UI::HideGameOverPanel() {
    Trigger(gameOverPanelAnim, "Hide");
    // The panel object has to stay active until its "Hide" animation has had 0.55 seconds to play.
    Invoke("UnactiveGameOverPanel", 0.55f, [this] { UnactiveGameOverPanel(); });
}

void UI::UnactiveGameOverPanel() {
    SetActive(gameOverPanel, false);
}

// --- End of level ---

void UI::ShowEndLevelPanel() {
    SetActive(endLevelPanel, true);
    // Fills in the texts before the "Show" animation is triggered, so the panel does not appear
    // with old values.
    ShowRunTime();
    HidePauseButton();
    Trigger(endLevelPanelAnim, "Show");
    StartCoroutine("EndLvlAnims", EndLvlAnims());
}

void UI::ShowRunTime() {
    const RunRecorder* r = playerController ? playerController->GetComponent<RunRecorder>() : nullptr;
    // Without a recorder, or with a run that did not finish, both time texts become empty and the
    // badge stays hidden.
    const bool timed = r && r->finished();
    if (engine::Text* t = endTimeTxt.get())
        t->text = timed ? "Time " + BestRun::FormatTime(r->runFrames()) : "";
    const bool fell = timed && r->newBest();
    SetActive(newBestBadge, fell);
    if (engine::Text* t = endBestTxt.get()) {
        // A best of 0 frames counts as no record, so no text is written for it. On a new best this
        // line is hidden altogether and the badge takes its place.
        t->text = timed && r->bestFrames() > 0 ? "Best " + BestRun::FormatTime(r->bestFrames()) : "";
        t->gameObject().SetActive(!fell);
    }
}

// Unlocks the collected keys one after another. With two keys the first opens after 0.7 seconds
// and the second after 1.2, then the routine ends before the third.
engine::Routine UI::EndLvlAnims() {
    co_await engine::WaitForSeconds(0.2f);
    const engine::Ref<engine::Animator>* keyAnims[3] = {&lvlEndKey1Anim, &lvlEndKey2Anim, &lvlEndKey3Anim};
    for (int i = 0; i < 3; ++i) {
        if (keysCollected < i + 1) co_return;
        co_await engine::WaitForSeconds(0.5f);
        Trigger(*keyAnims[i], "unlock");
        if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->collect_key, s->otherSource);
    }
}

void UI::NextLevel() {
    if (leaving) return;
    SavingScript* store = savingScript.get();
    const int32_t level = sceneNumber();
    // The rating window comes up only for levels that AsksForRating picks, and only while the
    // store says the game is unrated. Without a store the level is simply left.
    if (AsksForRating(level) && store && store->gameRated == 0) {
        if (engine::CanvasGroup* cg = cg_panel_Rate.get()) {
            cg->alpha = 1;
            cg->interactable = true;
            cg->blocksRaycasts = true;
        }
        if (engine::Animator* a = AnimatorOf(panel_Rate)) a->Play("Window_Rate_Show");
        // Without a name this drops all of this object's pending delayed calls. `leaving` stays
        // false on this path, because RateGame and ExitRateWindow do nothing once it is set, and
        // ExitRateWindow is what goes on to NextLevel2.
        CancelInvoke();
        return;
    }
    NextLevel2();
}

void UI::NextLevel2() {
    if (leaving) return;
    // Set before anything is stored, so a second tap cannot bank the carrots again or start
    // another load.
    leaving = true;
    ClickSound();
    if (SoundManager* s = SoundManager::Instance())
        if (s->other2Source) s->other2Source->Stop();
    const int32_t level = sceneNumber();
    if (SavingScript* store = savingScript.get()) {
        store->startMenuFromMap = true;
        // The level number is checked against the table before it is used as an index. The stored
        // count only ever rises: 1 stored and 3 collected gives 3, while 3 stored and 1 collected
        // stays 3.
        if (level >= 0 && level < static_cast<int32_t>(store->keys.size()) &&
            store->keys[static_cast<size_t>(level)] < keysCollected)
            store->keys[static_cast<size_t>(level)] = keysCollected;
        BankCarrots();
        // Saves once, after the menu flag, keys and carrots are all set, so they are written
        // together.
        store->Save();
    }
    if (LoadingSceneController* l = loadingSceneController.get()) l->StartLoading(0);
    ProgressionEvents::Complete(level);
}

void UI::RateGame() {
    if (leaving) return;
    if (SavingScript* store = savingScript.get()) {
        // Stored before the store page opens, so the rating question is not asked again even if
        // the player does not come back from that page.
        store->gameRated = 1;
        store->Save();
    }
    ExitRateWindow();
    // Opened last, when progress is saved and loading requested; an empty address opens nothing.
    if (!storePageURL.empty()) engine::Application::OpenURL(storePageURL);
}

void UI::ExitRateWindow() {
    if (leaving) return;
    if (engine::Animator* a = AnimatorOf(panel_Rate)) a->Play("Window_Rate_Hide");
    Invoke("UnactiveRatePanel", 1.0f, [this] { UnactiveRatePanel(); });
    // Leaving does not wait for the window's hide animation. When the player closes the window
    // without rating, `gameRated` stays 0 and a later level may ask again.
    NextLevel2();
}

void UI::UnactiveRatePanel() {
    if (engine::CanvasGroup* cg = cg_panel_Rate.get()) {
        cg->alpha = 0;
        // Zero alpha only makes the window invisible; these two flags keep it from still taking
        // taps.
        cg->interactable = false;
        cg->blocksRaycasts = false;
    }
}

// --- Leaving the level ---

void UI::Restart() {
    if (leaving) return;
    leaving = true;
    ClickSound();
    PlayerController* p = playerController.get();
    // After a game over the second music source is left alone; in any other case it is stopped
    // before the level reloads.
    if (!(p && p->gameOver))
        if (SoundManager* s = SoundManager::Instance())
            if (s->other2Source) s->other2Source->Stop();
    if (SavingScript* store = savingScript.get()) {
        // Carrots survive a restart, but the keys of the abandoned run are not stored; only
        // NextLevel2 does that.
        BankCarrots();
        store->Save();
    }
    if (LoadingSceneController* l = loadingSceneController.get()) l->StartLoading(sceneNumber());
}

void UI::BackToMap() {
    if (leaving) return;
    leaving = true;
    ClickSound();
    if (SavingScript* store = savingScript.get()) {
        // Tells the menu scene to open from the map. As with Restart, carrots are banked and the
        // run's keys are dropped.
        store->startMenuFromMap = true;
        BankCarrots();
        store->Save();
    }
    if (LoadingSceneController* l = loadingSceneController.get()) l->StartLoading(0);
}

void UI::Reflect(engine::TypeBuilder<UI>& t) {
    // Fields and methods are exposed under these strings, so changing one breaks whatever refers
    // to it by name. NextLevel2 and the delayed switch-off calls are not listed, since they are
    // reached only from code.
    t.field("gameOverPanel", &UI::gameOverPanel)
        .field("endLevelPanel", &UI::endLevelPanel)
        .field("pausePanel", &UI::pausePanel)
        .field("pausebutton", &UI::pausebutton)
        .field("lvlEndKey1", &UI::lvlEndKey1)
        .field("lvlEndKey2", &UI::lvlEndKey2)
        .field("lvlEndKey3", &UI::lvlEndKey3)
        .field("carrotCounter", &UI::carrotCounter)
        .field("keysCounter", &UI::keysCounter)
        .field("freeTxt", &UI::freeTxt)
        .field("carrotCounterTxt", &UI::carrotCounterTxt)
        .field("keysCounterTxt", &UI::keysCounterTxt)
        .field("mainContinueButton", &UI::mainContinueButton)
        .field("panel_Rate", &UI::panel_Rate)
        .field("endTimeTxt", &UI::endTimeTxt)
        .field("endBestTxt", &UI::endBestTxt)
        .field("newBestBadge", &UI::newBestBadge)
        .field("storePageURL", &UI::storePageURL)
        .field("noCheckpointText", &UI::noCheckpointText)
        .method("Restart", &UI::Restart)
        .method("BackToMap", &UI::BackToMap)
        .method("NextLevel", &UI::NextLevel)
        .method("RateGame", &UI::RateGame)
        .method("ExitRateWindow", &UI::ExitRateWindow)
        .method("ShowEndLevelPanel", &UI::ShowEndLevelPanel)
        .method("Continue", &UI::Continue)
        .method("ShowGameOverPanel", &UI::ShowGameOverPanel)
        .method("ShowPausePanel", &UI::ShowPausePanel)
        .method("HidePausePanel", &UI::HidePausePanel)
        .method("ShowPauseButton", &UI::ShowPauseButton)
        .method("HidePauseButton", &UI::HidePauseButton)
        .method("ShowCarrotCounter", &UI::ShowCarrotCounter)
        .method("HideCarrotCounter", &UI::HideCarrotCounter)
        .method("UpdateCarrotCounter", &UI::UpdateCarrotCounter)
        .method("ShowKeysCounter", &UI::ShowKeysCounter)
        .method("HideKeysCounter", &UI::HideKeysCounter)
        .method("UpdateKeysCounter", &UI::UpdateKeysCounter);
}

}  // namespace game
