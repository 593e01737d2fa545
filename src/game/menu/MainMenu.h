#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Animator;
class Button;
class CanvasGroup;
class Prefab;
class Text;
}  // namespace engine

namespace game {

class LevelSelectController;
class LoadingSceneController;
class ScrollRectScript;
class ZoomingCircleController;

/// The menu scene's screens: the start screen (closed, then open after the first tap), the world
/// map and the settings panel. Every change between them happens under the circular transition;
/// the map's components listen to its two events. Starts the level the map's marker stands on.
class MainMenu final : public engine::Behaviour {
public:
    using MenuDelegate = engine::Event<>;
    using MenuDelegate2 = engine::Event<int>;

    /// Seconds the circle takes to cover the screen before the screens change under it.
    static constexpr float kChangeTime = 0.8f;
    /// Orthographic size of the start screen, and the map's visible width in world units.
    static constexpr float kStartSize = 75.0f;
    static constexpr float kMapHalfWidth = 133.33333f;

    /// Raised each time the world map is shown.
    MenuDelegate openLevelSelectEvent;
    /// Raised with the level number when a level is started from the map.
    MenuDelegate2 startLevelEvent;

private:
    engine::Ref<LoadingSceneController> loadingSceneController;
    engine::Ref<ZoomingCircleController> zoomingCircleController;

public:
    engine::Ref<engine::GameObject> bunny;
    engine::Ref<engine::GameObject> mainMenuPanel;
    engine::Ref<engine::GameObject> mainMenuGameObject;
    engine::Ref<engine::GameObject> levelSelectPanel;
    engine::Ref<engine::GameObject> levelSelectGameObject;
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::GameObject> logo;
    engine::Ref<engine::GameObject> zoomingCircle;

private:
    engine::Ref<engine::Animator> bunnyAnim;

public:
    engine::Ref<engine::GameObject> circleBackground;
    engine::Ref<engine::GameObject> darkBackground;
    /// Template of the leaves that the opening animation drops twice.
    const engine::Prefab* leaves = nullptr;

private:
    bool animFinished = false;
    bool menuOpen = true;

public:
    engine::Color cameraBackLight{0.55f, 0.8f, 0.95f, 1};
    engine::Color cameraBackDark{0.1f, 0.1f, 0.16f, 1};
    engine::Ref<engine::Text> keysText;
    /// One medal per world, world 1 first; each hidden until its world is mastered.
    std::vector<engine::Ref<engine::GameObject>> medals;

    /// The group over every panel of the menu: not interactable while the circle changes screens
    /// or a level is being started, so no tap or key reaches a button then.
    engine::Ref<engine::CanvasGroup> menuInput;
    /// The map's play button: shown disabled while the marker is at a level that cannot start.
    engine::Ref<engine::Button> playButton;

    // Buttons.
    void SelectLevel();
    void BackButton();
    void SettingsButton();
    void BackSettingsButton();
    void AchivementsUI();

    void HideLevelSelect();
    void HideMainMenu();
    void ShowMedals();

    /// The level Play starts now: the one the marker walks to, else the one it stands on (0: none).
    int LevelToStart() const;
    /// True when `level` is a level of the map that the build list holds (so Play can start it).
    static bool CanStart(int level);
    /// True while input is ignored: a screen change under the circle, or a level starting.
    bool inputLocked() const { return changing || levelStarting; }
    /// True while the world map is the screen (not the start screen, not the settings).
    bool mapShown() const;
    bool animationFinished() const { return animFinished; }
    bool startScreenOpen() const { return menuOpen; }

    static void Reflect(engine::TypeBuilder<MainMenu>& t);

private:
    void Awake() override;
    void Start() override;
    void Update() override;

    void ZMCOpen();
    void UnlockAnim();
    void ResetAnim();
    void SetBackgroundActive();
    void SetBackgroundUnactive();
    void SetCameraBackgroundColorToLight();
    void SetCameraBackgroundColorToDark();
    void SpawnLeaves();
    void ShowSettings();
    void HideSettings();
    void PlayClick();
    void SetMapSize();
    void SetStartSize();
    /// Starts a change of screens under the circle; `then` (the delayed call `step`) runs when the
    /// circle has covered the screen.
    void BeginChange(std::string_view step, std::function<void()> then);
    void HandleMapKeys();
    void UpdateLock();

    engine::Ref<LevelSelectController> lvlSelController;
    engine::Ref<ScrollRectScript> scroller;
    bool changing = false;
    bool levelStarting = false;
    std::function<void(bool)> onSignedIn;
};

}  // namespace game
