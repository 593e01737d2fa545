#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {
class Animator;
class BoxCollider2D;
class CircleCollider2D;
class Rigidbody2D;
struct Collision2D;
}  // namespace engine

namespace game {

class PlayerController;

/// A walking enemy: patrols at a constant speed, turns at walls, obstacles, other living enemies
/// (through its checker) and at the end of its ground (its two foot rays). Landed on from above it
/// dies and the rabbit bounces off; any other touch kills the rabbit.
class EnemyController final : public engine::Behaviour {
public:
    bool faceRight = false;
    bool touchWall = false;
    bool touchFloor = true;
    float setRunSpeed = 0;
    float raycastsLenght = 0;

private:
    float runSpeed = 0;
    int32_t faceInt = -1;
    bool blockEdgeCheck = false;
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::Ref<engine::Animator> anim;
    engine::RaycastHit2D leftDownHit;
    engine::RaycastHit2D rightDownHit;
    engine::Vec2 leftDown{};
    engine::Vec2 rightDown{};
    engine::Ref<PlayerController> playerController;
    engine::Ref<engine::CircleCollider2D> circleColl;
    engine::Ref<engine::BoxCollider2D> boxColl;
    double edgeCheckFreeAt = 0;
    bool stomped = false;

public:
    /// "WALL" or "FLOOR": turn at the start of the next frame. Any other text does nothing.
    void Check(const std::string& TYPE);
    /// Removes the enemy's object (0.5 s after a stomp).
    void Destroy();
    void Raycasts();
    void MoveLeftAndRight();
    /// Suspends the edge test for 0.3 s.
    void BlockEdgeDetecting();

    /// Diagnostics and tests.
    float currentRunSpeed() const { return runSpeed; }
    int32_t facingSign() const { return faceInt; }
    bool edgeCheckBlocked() const { return blockEdgeCheck; }
    bool isStomped() const { return stomped; }

    static void Reflect(engine::TypeBuilder<EnemyController>& t);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void Stomped();
};

}  // namespace game
