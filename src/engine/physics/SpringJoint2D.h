#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

class Rigidbody2D;

/// Ties its object's body to the place where the object starts with a damped spring, so that
/// loose scenery the rabbit pushes (a bush's leaves, rope segments) swings back and settles
/// instead of drifting away. Acts in each fixed step, after the behaviours' FixedUpdate and before
/// the physics step, through forces: the pull grows with the distance from the rest place, the
/// damping with the speed. Only a body that is awake is pulled: the physics world pulls the springs
/// of its awake bodies, so a level full of settled leaves costs nothing here.
class SpringJoint2D final : public Behaviour {
public:
    /// Oscillations per second of the free spring.
    float frequency = 2.0f;
    /// 0: no damping (swings for ever), 1: critically damped (returns without overshooting).
    float dampingRatio = 0.4f;

    /// The rest place in world units (the object's position when it started).
    Vec2 anchor() const { return anchor_; }

    static void Reflect(TypeBuilder<SpringJoint2D>& t);

    SpringJoint2D() = default;
    ~SpringJoint2D() override;

private:
    friend class PhysicsWorld;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    /// One step's pull on the body.
    void Pull();

    Vec2 anchor_{};
    bool started_ = false;
    Rigidbody2D* linked_ = nullptr;        // the body it pulls, while enabled (kept by the physics world)
    SpringJoint2D* nextSpring_ = nullptr;  // the next spring on that body
};

}  // namespace engine
