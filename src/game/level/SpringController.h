#pragma once
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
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

    /// Shows the launch pose ("Up") for 1 second of game time. Called by the rabbit at a launch.
    /// Every launch ends the pose one second after itself, so a second launch within the second
    /// does not lengthen it: the pad relaxes one second after the first.
    void StartAnim();

    static void Reflect(engine::TypeBuilder<SpringController>& t);

private:
    void Awake() override;
    void Update() override;

    // When the pose of each launch not yet ended ends (game time, seconds), earliest first. A pad is
    // launched from at most about twice a second, so four are plenty; a launch beyond them only
    // gives up its own end, and the earlier ones end the pose sooner anyway.
    static constexpr int kMaxPending = 4;
    std::array<double, kMaxPending> relaxAt_{};
    int pending_ = 0;
};

}  // namespace game
