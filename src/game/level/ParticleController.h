#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

/// A short-lived effect object: plays when enabled and switches itself off `setactiveTime` seconds
/// later, so one object (a pooled dust copy) can be shown again and again.
class ParticleController final : public engine::Behaviour {
private:
    engine::Ref<engine::Animator> anim;

public:
    float setactiveTime = 0.5f;

    /// Switches the effect object off (despite its name).
    void SetGOActive();

    static void Reflect(engine::TypeBuilder<ParticleController>& t);

private:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
