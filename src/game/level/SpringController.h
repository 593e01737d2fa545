#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

/// A spring pad. The rabbit decides for itself that it landed on the spring and launches itself;
/// the spring only shows its compressed pose for a second.
class SpringController final : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> anim;

    /// Starts the spring's pose routine ("Up" on for 1 second). Called by the rabbit at a launch.
    /// A launch within the second starts a second routine beside the first.
    void StartAnim();

    static void Reflect(engine::TypeBuilder<SpringController>& t);

private:
    void Awake() override;
    engine::Routine SpringAnimation();
};

}  // namespace game
