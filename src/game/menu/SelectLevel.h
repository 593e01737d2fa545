#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
class Prefab;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

namespace game {

class LevelSelectController;
class MainMenu;
class SavingScript;

/// One level's flag on the world map: shows whether the level was completed and its best keys,
/// raises the flag with sparkles the first time the map shows it completed, sends the marker to
/// its waypoint when tapped, and records the level in the store when it is started.
class SelectLevel final : public engine::Behaviour {
private:
    engine::Ref<LevelSelectController> lvlSelController;
    engine::Ref<SavingScript> savingScript;
    engine::Ref<MainMenu> mainMenu;

public:
    /// The level this flag stands for (1 … 54); its scene is build index levelNumber + 1.
    int levelNumber = 0;
    /// Index in `LevelSelectController::wayPoints` of the waypoint where the marker stands for it.
    int wayPointNumber = 0;
    engine::Ref<engine::GameObject> flagSprite;
    /// Template of one sparkle of the raising animation.
    const engine::Prefab* sparkle = nullptr;
    engine::Ref<engine::GameObject> keyCountBar;
    /// Shown instead of the flag while the level is not in the build list: it cannot be started.
    engine::Ref<engine::GameObject> lockIcon;

private:
    engine::Ref<engine::Animator> flagAnim;
    engine::Vec2 spPos1{}, spPos2{}, spPos3{};
    const engine::Sprite* bar_1 = nullptr;
    const engine::Sprite* bar_2 = nullptr;
    const engine::Sprite* bar_3 = nullptr;
    engine::Ref<engine::SpriteRenderer> keyCountBarSpriteRenderer;
    engine::Vec2 tapStartPos{};
    engine::Vec2 tapEndPos{};
    bool canSelect = true;

public:
    /// Handlers of the menu's events.
    void ChangeFlagAnim();
    void ChangeTargetParameters(int lvlNumber);
    void RunPlayerToLastCompletedStage();

    /// Whether the current press on the flag still counts as a tap (for tests and the trace).
    bool tapping() const { return canSelect; }

    static void Reflect(engine::TypeBuilder<SelectLevel>& t);

private:
    void Awake() override;
    void OnMouseDown() override;
    void OnMouseUp() override;
    void KeyCountBarControl();
    engine::Routine FlagAnimControl();
    void SpawnSparkle(engine::Vec2 at, engine::Vec3 local);
    SavingScript* Store() const;
};

}  // namespace game
