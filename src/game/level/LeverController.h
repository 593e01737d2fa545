#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
class Collider2D;
}  // namespace engine

namespace game {

class MovingPlatformController;
class PlayerController;

/// A floor lever: the rabbit switches it on by running through it to the right and off by
/// running through it to the left. It may drive one moving platform.
class LeverController final : public engine::Behaviour {
private:
    engine::Ref<PlayerController> playerController;

public:
    engine::Ref<engine::Animator> anim;
    bool leverState = false;
    bool blocked = false;
    engine::Ref<engine::GameObject> objectToControl;
    engine::Ref<MovingPlatformController> movingPlatformController;

    static void Reflect(engine::TypeBuilder<LeverController>& t);

private:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
