#pragma once
#include "engine/core/Engine.h"
#include "engine/core/TickList.h"

namespace engine {

class Animator;

/// Runs every active animator once per frame, after Update, the delayed calls and the routines
/// and before LateUpdate, in the order the animators became active. Animators add and remove
/// themselves as they are enabled and disabled (also from inside an animation event).
class AnimatorSystem final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Animation; }
    AnimatorSystem();
    /// Engine use: an animator became active and enabled.
    void Add(Animator& animator) { animators_.Add(animator); }
    /// Engine use: an animator stopped being active and enabled.
    void Remove(Animator& animator) { animators_.Remove(animator); }
    /// Number of animators that run each frame.
    int count() const { return animators_.count(); }

    void PreLateUpdate(float dt) override;
    /// Before a picture is drawn: writes the curves left out by the animators now near the main
    /// camera's view (see `Animator`). The renderer calls it after LateUpdate, when the camera
    /// has moved for the frame. Does not allocate.
    void PrepareDraw();

private:
    TickList<Animator> animators_;
    bool anyPending_ = false;
};

}  // namespace engine
