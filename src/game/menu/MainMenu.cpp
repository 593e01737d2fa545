/*
 * Runs the menu scene as a small state machine over panels that are switched on and off. The first
 * tap plays the opening animation, the next one leads to the map, and buttons lead on to the
 * settings, back to the start screen or into a level. Screen changes pass through BeginChange,
 * which locks input, closes the circle and queues the actual swap; ZMCOpen later lifts the lock
 * and opens the circle. The flags animFinished and menuOpen say what a tap means, while changing
 * and levelStarting together form the input lock that buttons, taps and map keys consult.
 */
#include "game/menu/MainMenu.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputActions.h"
#include "engine/platform/AchievementsService.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Text.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/Worlds.h"
#include "game/services/AchivementsManager.h"
#include "game/services/GPGContainer.h"
#include "game/services/LoadingSceneController.h"
#include "game/services/ProgressionEvents.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"
#include "game/services/ZoomingCircleController.h"

namespace game {

namespace {
// An unassigned or destroyed object is passed over, so a scene may leave out a panel without
// stopping the rest of a screen change.
void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
    if (engine::GameObject* g = obj.get()) g->SetActive(on);
}
}  // namespace

// ---- scene start ---------------------------------------------------------------------------------

void MainMenu::Awake() {}

// Looks up the components the other methods use, then picks the first screen. When the store asks
// for the map, the start screen is skipped and both tap flags are set as if it had been passed, so
// a tap on the map cannot trigger the opening animation.
void MainMenu::Start() {
    if (engine::GameObject* b = bunny.get()) bunnyAnim = b->GetComponent<engine::Animator>();
    if (engine::GameObject* z = zoomingCircle.get())
        zoomingCircleController = z->GetComponent<ZoomingCircleController>();
    loadingSceneController = LoadingSceneController::Instance();
    if (engine::GameObject* map = levelSelectGameObject.get()) {
        lvlSelController = map->GetComponentInChildren<LevelSelectController>(true);
        scroller = map->GetComponentInChildren<ScrollRectScript>(true);
    }
    SetActive(logo, false);

    SavingScript* store = SavingScript::Instance();
    if (store && store->startMenuFromMap) {
        engine::Log::Info("START MENU FROM MAP TRUE");
        SetMapSize();
        SetActive(levelSelectPanel, true);
        SetActive(levelSelectGameObject, true);
        SetCameraBackgroundColorToLight();
        SetActive(mainMenuGameObject, false);
        SetActive(mainMenuPanel, false);
        animFinished = true;
        menuOpen = false;
        // The total must be summed before the label below reads it.
        store->SumKeys();
        if (engine::Text* t = keysText.get()) t->text = std::to_string(store->sumOfKeys);
        ShowMedals();
        if (SoundManager* s = SoundManager::Instance()) s->StartMusic();
        // Raised last, when the panels are active and the medals are set, so listeners find the
        // map already on screen.
        openLevelSelectEvent.Raise();
    } else {
        engine::Log::Info("START MENU FROM MAP FALSE");
        SetActive(levelSelectPanel, false);
        SetActive(levelSelectGameObject, false);
        SetCameraBackgroundColorToDark();
    }
}

// ---- per frame ----------------------------------------------------------------------------------

void MainMenu::Update() {
    // A level start whose load was refused leaves this scene in place: take input again.
    if (levelStarting) {
        LoadingSceneController* loader = loadingSceneController.get();
        if (!loader || !loader->loading()) levelStarting = false;
    }
    UpdateLock();
    // Refreshed each frame because the level to start changes as the marker walks or is sent
    // elsewhere.
    if (engine::Button* play = playButton.get()) play->interactable = CanStart(LevelToStart());

    // One tap does one thing: both branches return, so the tap that starts the opening animation
    // cannot also open the map in the same frame.
    if (!inputLocked() && engine::Input::Current().pointerPressed()) {
        if (!animFinished) {
            engine::Log::Info("--unlock anim--");
            UnlockAnim();
            if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->collect_key, s->otherSource);
            // Timed with the first fall of leaves, which UnlockAnim also queues at 0.6 seconds.
            // The sound manager is looked up when the call runs, not when it is queued.
            Invoke("StartAnimMusic", 0.6f, [] {
                if (SoundManager* s = SoundManager::Instance()) s->StartAnimMusic();
            });
            return;
        }
        if (menuOpen) {
            engine::Log::Info("--hide anim--");
            menuOpen = false;  // at once, so that further taps do nothing
            BeginChange("HideMainMenu", [this] { HideMainMenu(); });
            return;
        }
    }
    HandleMapKeys();
}

void MainMenu::UpdateLock() {
    if (engine::CanvasGroup* g = menuInput.get()) g->interactable = !inputLocked();
}

// The panel test excludes the settings, which switch the map's panel off. It also keeps this false
// after the tap that clears menuOpen, until the swap under the circle has activated the panel.
bool MainMenu::mapShown() const {
    engine::GameObject* panel = levelSelectPanel.get();
    return panel && panel->activeInHierarchy() && !menuOpen;
}

// Turns at most one key press per frame into a marker step; left comes before right, and both come
// before the world keys. Without an event system, or without a focus scope on the map's panel, the
// test for a list in front is skipped and the keys work.
void MainMenu::HandleMapKeys() {
    LevelSelectController* walker = lvlSelController.get();
    if (!walker || inputLocked() || !mapShown()) return;
    // Only while the map's own panel is the one in front: the keys belong to a list opened over it.
    if (engine::EventSystem* es = engine::EventSystem::current()) {
        engine::GameObject* panel = levelSelectPanel.get();
        engine::FocusScope* mapScope = panel ? panel->GetComponent<engine::FocusScope>() : nullptr;
        if (mapScope && es->openScope() != mapScope) return;
    }
    using A = engine::InputActions::Action;
    auto pressed = [](A a) { return engine::InputActions::Pressed(a); };
    bool stepped = false;
    if (pressed(A::Left))
        stepped = walker->StepLevel(-1);
    else if (pressed(A::Right))
        stepped = walker->StepLevel(+1);
    else if (pressed(A::Up) || pressed(A::PageUp))
        stepped = walker->StepWorld(-1);
    else if (pressed(A::Down) || pressed(A::PageDown))
        stepped = walker->StepWorld(+1);
    // A refused step, such as one left from the first level, must not move the map either.
    if (!stepped) return;
    // The map follows a marker steered by keys into another world.
    if (ScrollRectScript* s = scroller.get()) s->GlideToWorld(Worlds::Of(walker->TargetLevel()) - 1);
}

// ---- screens -------------------------------------------------------------------------------------

void MainMenu::BeginChange(std::string_view step, std::function<void()> then) {
    changing = true;
    UpdateLock();
    SetActive(zoomingCircle, true);
    if (ZoomingCircleController* z = zoomingCircleController.get()) z->Close();
    // Both calls have the same delay, and the swap is queued first so that calls run in queue
    // order change the screens before the circle opens. Keep this order.
    Invoke(step, kChangeTime, std::move(then));
    Invoke("ZMCOpen", kChangeTime, [this] { ZMCOpen(); });
}

void MainMenu::ZMCOpen() {
    changing = false;
    UpdateLock();  // the panels take input from the next frame on
    if (ZoomingCircleController* z = zoomingCircleController.get()) z->Open();
}

// Sets off the opening as a series of delayed calls: the dark background goes at 0.0625 seconds,
// the menu appears at 0.1, and leaves drop at 0.6 and 0.8. Taps are accepted as the way to the map
// from 0.1 seconds on, before the leaves have fallen.
void MainMenu::UnlockAnim() {
    if (engine::Animator* a = bunnyAnim.get()) a->SetTrigger("Start");
    Invoke("SetBackgroundUnactive", 0.0625f, [this] { SetBackgroundUnactive(); });
    Invoke("SetBackgroundActive", 0.1f, [this] { SetBackgroundActive(); });
    Invoke("SpawnLeaves", 0.6f, [this] { SpawnLeaves(); });
    Invoke("SpawnLeaves", 0.8f, [this] { SpawnLeaves(); });
}

// Puts back the two backgrounds that the opening swapped, so that it can play again.
void MainMenu::ResetAnim() {
    SetActive(darkBackground, true);
    SetActive(circleBackground, false);
}

// Marks the opening as done in the same step that shows the menu, so the next tap leads to the
// map.
void MainMenu::SetBackgroundActive() {
    animFinished = true;
    SetActive(circleBackground, true);
    SetActive(mainMenuPanel, true);
    SetActive(logo, true);
}

void MainMenu::SetBackgroundUnactive() {
    SetActive(darkBackground, false);
}

void MainMenu::SpawnLeaves() {
    if (leaves) engine::Instantiate(*leaves, {45, 108, 0}, 0.0f);
}

// An orthographic size is half the visible height, so dividing the wanted half width by the aspect
// ratio keeps the map's width the same on any screen. At 16:9 this gives 133.33 / 1.778 = 75, the
// start screen's size; at 4:3 it gives 100.
void MainMenu::SetMapSize() {
    if (engine::Camera* cam = engine::Camera::main()) cam->orthographicSize = kMapHalfWidth / cam->aspect();
}

void MainMenu::SetStartSize() {
    if (engine::Camera* cam = engine::Camera::main()) cam->orthographicSize = kStartSize;
}

void MainMenu::SetCameraBackgroundColorToLight() {
    if (engine::Camera* cam = engine::Camera::main()) cam->backgroundColor = cameraBackLight;
}

void MainMenu::SetCameraBackgroundColorToDark() {
    if (engine::Camera* cam = engine::Camera::main()) cam->backgroundColor = cameraBackDark;
}

// Runs while the circle covers the screen. The camera is resized and the map activated before the
// event is raised, since listeners may measure or move the map.
void MainMenu::HideMainMenu() {
    SetMapSize();
    SetActive(levelSelectPanel, true);
    SetActive(levelSelectGameObject, true);
    if (SavingScript* store = SavingScript::Instance())
        if (engine::Text* t = keysText.get()) t->text = std::to_string(store->sumOfKeys);
    SetActive(mainMenuPanel, false);
    SetActive(mainMenuGameObject, false);
    SetActive(logo, false);
    SetCameraBackgroundColorToLight();
    ShowMedals();
    if (SoundManager* s = SoundManager::Instance()) s->StartMusic();
    openLevelSelectEvent.Raise();
}

// Returns to the closed start screen rather than the opened one: with animFinished false and
// menuOpen true, the next tap plays the opening again. The menu panel and logo stay off here
// because SetBackgroundActive shows them during that opening.
void MainMenu::HideLevelSelect() {
    SetStartSize();
    // The map is brought back to the middle and to this object's height, so scrolling from the
    // last visit does not carry over.
    if (engine::GameObject* map = levelSelectGameObject.get())
        map->transform().SetPosition({0, transform().position().y, 0});
    SetActive(levelSelectPanel, false);
    SetActive(levelSelectGameObject, false);
    SetActive(mainMenuGameObject, true);
    animFinished = false;
    menuOpen = true;
    ResetAnim();
    SetCameraBackgroundColorToDark();
}

void MainMenu::ShowSettings() {
    SetActive(levelSelectPanel, false);
    SetActive(levelSelectGameObject, false);
    SetActive(settingsPanel, true);
}

// Goes back to the map, the screen the settings replaced. The map event is not raised again, so
// listeners see this as a return and not as a new opening.
void MainMenu::HideSettings() {
    SetActive(levelSelectPanel, true);
    SetActive(levelSelectGameObject, true);
    SetActive(settingsPanel, false);
}

// Counts, per world, the levels with at least 3 keys and compares the count with the number that
// world's medal needs. The match is exact, so Worlds::MedalLevels has to count the same levels as
// this loop; a world needing 10 with 9 mastered gets nothing.
void MainMenu::ShowMedals() {
    SavingScript* store = SavingScript::Instance();
    if (!store) return;
    // Levels 1 to 53 count; level 54, the finale, belongs to no medal.
    int mastered[Worlds::kCount] = {};
    // The second bound guards against a store with fewer entries than levels. Level 0 is filtered
    // out by the world test if it belongs to no world.
    for (int level = 0; level <= 53 && level < static_cast<int>(store->keys.size()); ++level)
        if (int w = Worlds::Of(level); w > 0 && store->keys[static_cast<size_t>(level)] >= 3)
            ++mastered[w - 1];
    for (int w = 1; w <= Worlds::kCount; ++w) {
        if (mastered[w - 1] != Worlds::MedalLevels(w)) continue;
        // Medals are switched on here but not off. The achievement is reported even if the medal
        // has no object, and again at each call for a mastered world.
        if (static_cast<size_t>(w - 1) < medals.size()) SetActive(medals[static_cast<size_t>(w - 1)], true);
        if (AchivementsManager* a = AchivementsManager::instance.get())
            a->ReportAchievement(GPGContainer::GoldMedal(w));
    }
}

// ---- buttons -------------------------------------------------------------------------------------

void MainMenu::PlayClick() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->ui_button_active, s->otherSource);
}

// The music stops after 0.3 seconds, while the circle is still closing, so it is gone before the
// start screen appears at 0.8.
void MainMenu::BackButton() {
    if (inputLocked()) return;
    BeginChange("HideLevelSelect", [this] { HideLevelSelect(); });
    PlayClick();
    Invoke("StopMusic", 0.3f, [] {
        if (SoundManager* s = SoundManager::Instance()) s->StopMusic();
    });
}

void MainMenu::SettingsButton() {
    if (inputLocked()) return;
    BeginChange("ShowSettings", [this] { ShowSettings(); });
    PlayClick();
}

void MainMenu::BackSettingsButton() {
    if (inputLocked()) return;
    BeginChange("HideSettings", [this] { HideSettings(); });
    PlayClick();
}

// A marker on its way counts as being at its destination: walking from 3 to 7, Play starts 7. If
// the destination has no flag, the selected level is used instead.
int MainMenu::LevelToStart() const {
    if (const LevelSelectController* walker = lvlSelController.get(); walker && walker->walking())
        if (int level = walker->TargetLevel(); level > 0) return level;
    const PlayerLvlSelectController* marker = PlayerLvlSelectController::Instance();
    return marker ? marker->selectedLvl : 0;
}

// The build list must reach index level + 1, so level 3 needs at least 5 scenes. This also rejects
// the 0 that LevelToStart gives when there is no level.
bool MainMenu::CanStart(int level) {
    return level >= 1 && level <= Worlds::kLastLevel &&
           level + 1 < engine::SceneManager::sceneCountInBuildSettings();
}

void MainMenu::SelectLevel() {
    // The first press wins; a press during a screen change or a refused level changes nothing.
    if (inputLocked()) return;
    const int level = LevelToStart();
    LoadingSceneController* loader = loadingSceneController.get();
    if (!CanStart(level) || !loader) {
        engine::Log::Info("Level " + std::to_string(level) + " cannot be started");
        return;
    }
    PlayClick();
    // Progress is saved before the load begins, because a successful load replaces this scene.
    if (SavingScript* store = SavingScript::Instance()) store->Save();
    // Set before the loader is called, so listeners and further presses already find the input
    // locked. Update clears it once the loader is missing or no longer loading.
    levelStarting = true;
    UpdateLock();
    loader->StartLoading(level);
    startLevelEvent.Raise(level);
    ProgressionEvents::Start(level);
}

void MainMenu::AchivementsUI() {
    PlayClick();
    engine::AchievementsService& service = engine::AchievementsService::Current();
    if (service.IsSignedIn()) {
        service.ShowAchievementsUI();
        return;
    }
    // The callback is built once and reused for later attempts. It captures nothing and asks for
    // the service when it runs, so it does not touch this menu's members; a failed sign-in opens
    // no list.
    if (!onSignedIn)
        onSignedIn = [](bool success) {
            if (success) engine::AchievementsService::Current().ShowAchievementsUI();
        };
    service.SignIn(onSignedIn, this);
}

// Exposes what the scene sets and what buttons may call by name, so renaming a string breaks
// stored references to it. The components that Start looks up are left out. HideLevelSelect and
// HideMainMenu, called directly, swap the screens without the circle or the input lock.
void MainMenu::Reflect(engine::TypeBuilder<MainMenu>& t) {
    t.field("bunny", &MainMenu::bunny)
        .field("mainMenuPanel", &MainMenu::mainMenuPanel)
        .field("mainMenuGameObject", &MainMenu::mainMenuGameObject)
        .field("levelSelectPanel", &MainMenu::levelSelectPanel)
        .field("levelSelectGameObject", &MainMenu::levelSelectGameObject)
        .field("settingsPanel", &MainMenu::settingsPanel)
        .field("logo", &MainMenu::logo)
        .field("zoomingCircle", &MainMenu::zoomingCircle)
        .field("circleBackground", &MainMenu::circleBackground)
        .field("darkBackground", &MainMenu::darkBackground)
        .field("leaves", &MainMenu::leaves)
        .field("cameraBackLight", &MainMenu::cameraBackLight)
        .field("cameraBackDark", &MainMenu::cameraBackDark)
        .field("keysText", &MainMenu::keysText)
        .field("medals", &MainMenu::medals)
        .field("menuInput", &MainMenu::menuInput)
        .field("playButton", &MainMenu::playButton)
        .method("SelectLevel", &MainMenu::SelectLevel)
        .method("BackButton", &MainMenu::BackButton)
        .method("SettingsButton", &MainMenu::SettingsButton)
        .method("BackSettingsButton", &MainMenu::BackSettingsButton)
        .method("AchivementsUI", &MainMenu::AchivementsUI)
        .method("HideLevelSelect", &MainMenu::HideLevelSelect)
        .method("HideMainMenu", &MainMenu::HideMainMenu)
        .method("ShowMedals", &MainMenu::ShowMedals);
}

}  // namespace game
