#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
class Camera;
class Rigidbody2D;
}  // namespace engine

namespace game {

class CameraMovement;
class PlayerController;
class UI;

/// The second boss: fires a projectile from a pool of 20 every two seconds (a one-second wind-up,
/// the shot, a one-second rest), stops while the pause panel is open, and plays its timed death
/// scene when the level calls `Cutscene`.
class Boss2Controller final : public engine::Behaviour {
public:
    static constexpr int kPoolSize = 20;

    engine::Ref<engine::GameObject> fish_template;
    engine::Ref<engine::GameObject> bossTxtBox;
    engine::Ref<engine::GameObject> dust;

private:
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Animator> txtBoxAnim;

public:
    bool spawnFishes = true;

private:
    engine::Ref<PlayerController> playerController;
    engine::Ref<CameraMovement> cameraMovement;
    engine::Ref<engine::Camera> mCamera;
    engine::Ref<UI> ui;
    std::vector<engine::Ref<engine::GameObject>> fishesList;
    engine::Ref<engine::Rigidbody2D> rigid;
    // The pause panel stopped the firing (rather than the level's StopSpawn).
    bool pausedFiring = false;

public:
    /// The death scene: the rabbit stops, the camera turns to the boss, the speech box, the drop,
    /// dust, the explosion with its shake, and the camera back on the rabbit 3.7 s later.
    void Cutscene();
    /// Firing ends at the routine's next step, without a death scene.
    void StopSpawn();
    void PauseON();
    void PauseOFF();
    /// The firing routine: wind-up, shot, rest, for as long as `spawnFishes` holds.
    engine::Routine SpawnRainbow();
    /// Fills the pool: 20 inactive copies of the template at the world origin.
    void AddToList();
    /// Fires the first projectile of the pool that is not flying; nothing when all 20 fly.
    void InstantiateFish();

    void ShowTextBox();
    void DropCamera();
    void ShowDust();
    void ShakeCamera();
    void ExplosionSound();
    void GetCamera();

    /// The pool in creation order (tests and diagnostics).
    const std::vector<engine::Ref<engine::GameObject>>& pool() const { return fishesList; }

    static void Reflect(engine::TypeBuilder<Boss2Controller>& t);

private:
    void Awake() override;
    void Start() override;
};

}  // namespace game
