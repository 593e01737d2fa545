#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Animator;
}

namespace game {

/// Slides a saw blade to and fro along a straight track between two borders (horizontal, or
/// vertical), with a "Bounce" just before each turn. The blade's "Obstacle" tag does the harm.
class SawController final : public engine::Behaviour {
private:
    bool left = false;
    bool bounced = false;

public:
    bool vertical = false;
    engine::Vec2 leftBorder{};
    engine::Vec2 rightBorder{};
    engine::Ref<engine::GameObject> saw;

private:
    engine::Ref<engine::Animator> anim;

public:
    float speed = 0;

    /// How close to the border ahead the turn animation starts (world units).
    static constexpr float kBounceDistance = 6.0f;

    /// Diagnostics and tests: travelling towards `leftBorder`, and the bounce already played.
    bool movingLeft() const { return left; }
    bool hasBounced() const { return bounced; }

    static void Reflect(engine::TypeBuilder<SawController>& t);

private:
    void Awake() override;
    void Update() override;
};

}  // namespace game
