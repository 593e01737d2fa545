#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
class Camera;
}  // namespace engine

namespace game {

class BarrelsInstantiate;
class CameraMovement;
class PlayerController;

/// The fourth boss: a barrel stack throwing barrels until the level calls `Cutscene`, its timed
/// defeat scene: the camera flies to the arena's viewpoint and zooms out, a fuse burns, the stack
/// explodes under a long shake, the boss is blown away, smoke rises, and 8.7 s after the call the
/// camera is back on the rabbit.
class Boss4Controller final : public engine::Behaviour {
public:
    /// Where the camera looks during the scene: the arena's middle, in the level's world.
    static constexpr engine::Vec3 kViewpoint{-1027.0f, 532.0f, -35.9f};

private:
    engine::Ref<PlayerController> playerController;
    engine::Ref<CameraMovement> cameraMovement;
    engine::Ref<BarrelsInstantiate> barrelsInstantiate;
    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Animator> wireAnim;
    engine::Ref<engine::Animator> barrelsStackAnim;
    bool defeated_ = false;

public:
    engine::Ref<engine::GameObject> wire;
    engine::Ref<engine::GameObject> barrelsStack;
    engine::Ref<engine::GameObject> smoke;

    /// Starts the defeat scene; once it has run, later calls do nothing.
    void Cutscene();
    void WireAnim();
    void DropCamera();
    void ShakeCamera();
    void BarrelStackAnim();
    void ExplosionAnim();
    void SmokeAnim();
    void PlayGasSound();
    void ExplosionExitAnim();
    void GetCamera();

    static void Reflect(engine::TypeBuilder<Boss4Controller>& t);

private:
    void Awake() override;
};

}  // namespace game
