#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerController;
class UI;

/// A carrot: taken by the living rabbit on overlap, counted into the level interface once, then
/// removed 0.7 s later.
class CarrotController final : public engine::Behaviour {
public:
    /// Counts and removes the carrot (the carrot's pick-up operation carries this name).
    void KeyCollected();

    static void Reflect(engine::TypeBuilder<CarrotController>& t);

private:
    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    engine::Ref<engine::Animator> anim;
    engine::Ref<UI> ui;
    engine::Ref<PlayerController> playerController;
    bool collected = false;
};

}  // namespace game
