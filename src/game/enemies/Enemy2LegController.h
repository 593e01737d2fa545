#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Animator;
class BoxCollider2D;
class Collider2D;
}  // namespace engine

namespace game {

class PlayerController;

/// A trigger box that shows in its animator ("Legstate") whether anything is inside it, and sits
/// behind the rabbit's facing (13 units to the side opposite the way it runs).
class Enemy2LegController final : public engine::Behaviour {
private:
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::BoxCollider2D> legCollider;
    engine::Ref<PlayerController> playerController;
    bool legstate = false;

public:
    /// How far the box sits to the side (world units at scale 1).
    static constexpr float kSideOffset = 13.0f;

    bool isLegstate() const { return legstate; }

    static void Reflect(engine::TypeBuilder<Enemy2LegController>& t);

private:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

}  // namespace game
