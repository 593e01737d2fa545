#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class Rigidbody2D;

/// Ties its object's body to the place where the object starts with a damped spring, so that
/// loose scenery the rabbit pushes (a bush's leaves, rope segments) swings back and settles
/// instead of drifting away. Acts in each fixed step, before the physics step, through forces:
/// the pull grows with the distance from the rest place, the damping with the speed.
class SpringJoint2D final : public Behaviour {
public:
    /// Oscillations per second of the free spring.
    float frequency = 2.0f;
    /// 0: no damping (swings for ever), 1: critically damped (returns without overshooting).
    float dampingRatio = 0.4f;

    /// The rest place in world units (the object's position when it started).
    Vec2 anchor() const { return anchor_; }

    static void Reflect(TypeBuilder<SpringJoint2D>& t);

private:
    void Start() override;
    void FixedUpdate() override;

    Ref<Rigidbody2D> body_;
    Vec2 anchor_{};
};

}  // namespace engine
