#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Animator;
}

namespace game {

/// The circular screen transition: "Close" covers the screen, "Open" uncovers it. The circle's
/// object switches itself off 0.8 s after opening, unless a `Close` came in between.
class ZoomingCircleController final : public engine::Behaviour {
public:
    /// Seconds from `Open` until the opened circle deactivates its object.
    static constexpr float kUnactiveDelay = 0.8f;

    /// Uncovers the screen; the object is deactivated `kUnactiveDelay` later.
    void Open();
    /// Covers the screen and cancels a pending deactivation; the object stays active.
    void Close();
    /// Deactivates the circle's object (the end of `Open`).
    void UnactiveObject();

    static void Reflect(engine::TypeBuilder<ZoomingCircleController>& t);

private:
    void Awake() override;
    engine::Animator* Anim();

    engine::Ref<engine::Animator> anim;
};

}  // namespace game
