#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {
class Animator;
class Rigidbody2D;
}  // namespace engine

namespace game {

class CameraMovement;
class LeverController;
class MovingPlatformController;
class PlayerController;

/// The third boss: patrols its arena like a walking enemy (turning at walls, ledges and "CalmWall"
/// marks), charges at four times its speed for 3 s after each sighting of the rabbit ahead of it,
/// and is penned for good once it stands in its "BossLocked" zone with the arena lever on: the
/// lever locks, the door moves 0.8 s later and the camera goes back to the standard view 1.6 s later.
class Boss3Controller final : public engine::Behaviour {
public:
    /// The sight box: the rabbit within this height either way, nearer than this, further ahead
    /// than this (world units).
    static constexpr float kSightHeight = 16.0f;
    static constexpr float kSightRange = 150.0f;
    static constexpr float kSightAhead = 30.0f;
    static constexpr float kAngerTime = 3.0f;
    static constexpr float kAngrySpeedFactor = 4.0f;

    bool faceRight = false;
    bool touchWall = false;
    bool touchFloor = true;
    bool angry = false;
    bool bossLocked = false;
    float setRunSpeed = 0;
    float raycastsLenght = 0;

private:
    float runSpeed = 0;
    float angryTimer = 0;
    int32_t faceInt = -1;
    bool blockEdgeCheck = false;
    bool doorOpened = false;
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::Ref<engine::Animator> anim;
    engine::RaycastHit2D leftDownHit;
    engine::RaycastHit2D rightDownHit;
    engine::Vec2 leftDown{};
    engine::Vec2 rightDown{};
    engine::Ref<PlayerController> playerController;
    engine::Ref<LeverController> leverController;
    engine::Ref<MovingPlatformController> movingPlatformController;
    engine::Ref<CameraMovement> camMov;
    engine::Ref<engine::GameObject> player;
    double edgeCheckFreeAt = 0;

public:
    engine::Ref<engine::GameObject> lever;
    engine::Ref<engine::GameObject> doors;

    /// "WALL" or "FLOOR": turn at the next frame. "PLAYER": defeated (the rabbit bounces, the boss
    /// goes 0.5 s later). Anything else does nothing.
    void Check(const std::string& TYPE);
    void GetAngry();
    void GetCalm();
    /// The camera follows the rabbit again and zooms from 140 back to the standard 75.
    void ChangeCameraToStandard();
    /// Suspends the edge test for 0.3 s.
    void BlockEdgeDetecting();
    void Raycasts();
    void MoveLeftAndRight();
    /// Removes the boss's object.
    void Destroy();

    /// Diagnostics and tests.
    float currentRunSpeed() const { return runSpeed; }
    float angerLeft() const { return angryTimer; }
    bool penClosed() const { return doorOpened; }
    int32_t facingSign() const { return faceInt; }

    static void Reflect(engine::TypeBuilder<Boss3Controller>& t);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void Sight();
};

}  // namespace game
