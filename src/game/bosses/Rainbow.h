#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Collider2D;
}

namespace game {

class PlayerController;

/// One of the second boss's projectiles: flies a fixed distance every frame (`speed`, signed, world
/// units per frame), stands still while the pause panel is open, and goes back to the boss's pool
/// at a "FishDestroyer" sink.
class Rainbow final : public engine::Behaviour {
public:
    float speed = 0;

private:
    engine::Ref<PlayerController> playerController;

public:
    static void Reflect(engine::TypeBuilder<Rainbow>& t);

private:
    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
