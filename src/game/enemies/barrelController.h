#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/enemies/FootContact.h"

namespace engine {
class Animator;
class BoxCollider2D;
class CircleCollider2D;
class Rigidbody2D;
}  // namespace engine

namespace game {

class PlayerController;
class UI;

/// A rolling barrel of a spawner's pool: rolls at a constant speed, turns at "Floor" walls, rolls
/// off ledges, stands still with the pause panel open and goes back to the pool at a sink. It
/// harms the rabbit through its "Obstacle" tag, not by itself.
class barrelController final : public engine::Behaviour {
public:
    bool faceRight = false;
    bool touchWall = false;
    /// Both foot rays on "Floor", as of the barrel's last frame. Nothing in a barrel's roll depends
    /// on it, so the rays are only cast when somebody reads it.
    FootContact touchFloor = true;
    float setRunSpeed = 0;
    float raycastsLenght = 0;

private:
    float tempVelocityY = 0;
    float runSpeed = 0;
    int32_t faceInt = -1;
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::Ref<engine::Animator> anim;
    engine::Vec2 leftDown{};
    engine::Vec2 rightDown{};
    engine::Ref<PlayerController> playerController;
    engine::Ref<UI> ui;
    engine::Ref<engine::CircleCollider2D> circleColl;
    engine::Ref<engine::BoxCollider2D> boxColl;
    bool gravityLowered = false;
    bool defeated = false;
    bool firstFaceRight_ = true;  // the way the pool's barrels roll when thrown

public:
    /// "WALL" or "FLOOR": turn at the next frame. "PLAYER": the barrel breaks, the rabbit bounces
    /// off it and the barrel is gone 0.5 s later (lost to its pool). Any other text does nothing.
    void Check(const std::string& TYPE);
    /// The pause panel opened: no gravity and no motion; the vertical speed is kept.
    void ChangeGravityLow();
    /// Play resumed after a pause: gravity scale 20 and the kept vertical speed back. Nothing when
    /// the barrel was not stopped by a pause (every start tap raises the resume).
    void ChangeGravityHigh();
    /// Removes the barrel's object.
    void Destroy();
    /// A sink took the barrel back into its pool: its next throw rolls the way its stack throws (the
    /// template's `faceRight`), whichever way walls had turned it since.
    void BackToPool();

    /// Diagnostics and tests.
    float currentRunSpeed() const { return runSpeed; }
    int32_t facingSign() const { return faceInt; }
    bool isDefeated() const { return defeated; }

    static void Reflect(engine::TypeBuilder<barrelController>& t);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
