#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace engine {
class Animator;
struct Collision2D;
}  // namespace engine

namespace game {

class PlayerController;

/// A standing enemy that raises and lowers its spikes every `spikesTimer` seconds, starting with
/// them down. Down it can be stomped; up it is an "Obstacle" that kills on any touch.
class Enemy3Controller final : public engine::Behaviour {
private:
    engine::Ref<engine::Animator> anim;

public:
    float spikesTimer = 0;

private:
    bool deadly = false;

public:
    engine::Ref<engine::GameObject> playerCheckerL;
    engine::Ref<engine::GameObject> playerCheckerR;

private:
    engine::Ref<PlayerController> playerController;
    bool stomped = false;

public:
    /// Removes the enemy's object (0.5 s after a stomp).
    void Destroy();

    /// Diagnostics and tests.
    bool isDeadly() const { return deadly; }
    bool isStomped() const { return stomped; }

    static void Reflect(engine::TypeBuilder<Enemy3Controller>& t);

private:
    void Awake() override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    /// The rhythm: down, up, down, ... each phase `spikesTimer` seconds.
    engine::Routine Spikes();
};

}  // namespace game
