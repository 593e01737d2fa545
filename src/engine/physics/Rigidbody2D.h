#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsRefusals.h"
#include "engine/physics/RigidbodyField.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;
class SpringJoint2D;

/// How `Rigidbody2D::AddForce` acts.
enum class ForceMode2D : uint8_t {
    Force,    ///< mass x world units / s^2, acting over the next physics step
    Impulse,  ///< mass x world units / s, changing the velocity at once by impulse / mass
};

/// Whether a body may fall asleep.
enum class RigidbodySleepMode2D : uint8_t {
    NeverSleep,  ///< always simulated (the rabbit, anything the game steers every frame)
    StartAwake,  ///< sleeps once it has rested for half a second; wakes when touched, pushed or moved
};

/// A simulated body. Colliders on its object and on children without a body of their own move with
/// it. Dynamic bodies fall (gravity x `gravityScale`) and are pushed by contacts; kinematic bodies
/// move only by their velocity or their transform, never fall and are never pushed.
/// Designer fields may be changed at any time (each changing write is counted, see
/// `RigidbodyField`); they reach the simulation before the next step and before any velocity or
/// force call on this body.
///
/// A body that has come to rest falls asleep (unless `sleepMode` is NeverSleep): it costs nothing
/// until a contact, a force, a velocity, a move of its transform or of what it rests on, or a change
/// of its fields wakes it. A sleeping body that touches nothing and that nothing moving comes near
/// leaves the simulation altogether until something could reach it (see `PhysicsWorld`): to game
/// code it is just asleep.
class Rigidbody2D final : public Component, private TransformWatch {
public:
    static void Reflect(TypeBuilder<Rigidbody2D>& t);
    /// Mass in the game's mass unit (impulse / mass = velocity change). Clamped to 1e-4 .. 1e6.
    RigidbodyField<float> mass = 1.0f;
    /// Multiplies the project gravity for this body (the rabbit runs at 80). A non-finite value set by
    /// game code is refused with a logged error (the body keeps the last good one); so is a
    /// non-finite mass.
    RigidbodyField<float> gravityScale = 1.0f;
    /// Kinematic: no gravity, no push from contacts, forces and impulses are ignored.
    RigidbodyField<bool> isKinematic = false;
    /// No rotation from contacts (the game's bodies stay upright unless content says otherwise).
    RigidbodyField<bool> freezeRotation = true;
    /// Continuous collision against other moving bodies too (a "bullet"); against static colliders
    /// moving bodies are always swept.
    RigidbodyField<bool> continuousCollision = false;
    /// Whether the body may sleep (default: it may).
    RigidbodyField<RigidbodySleepMode2D> sleepMode = RigidbodySleepMode2D::StartAwake;

    /// Linear velocity in world units per second.
    Vec2 velocity() const;
    /// Sets the linear velocity (world units / s). Kept while the object is inactive. A non-finite
    /// velocity is refused with a logged error (so are the angular velocity and forces below).
    void SetVelocity(Vec2 v);
    /// Angular velocity in degrees per second (counter-clockwise).
    float angularVelocity() const;
    /// Ignored while `freezeRotation` is set.
    void SetAngularVelocity(float degreesPerSecond);
    /// Applies a force or an impulse at the centre of mass. Ignored for kinematic bodies and for a
    /// body whose object is inactive.
    void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
    /// The body's position in the simulation (world units); equals the transform's after each step
    /// and after `Physics2D::SyncTransforms`.
    Vec2 position() const;
    /// True while the body sleeps (false for a body that is not simulated).
    bool IsSleeping() const;
    /// Wakes the body (it sleeps again once it rests).
    void WakeUp();

    Rigidbody2D() = default;
    ~Rigidbody2D() override;

private:
    friend class PhysicsWorld;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformChanged() override;

    // Owned and maintained by PhysicsWorld.
    PhysicsWorld* world_ = nullptr;
    Transform* transform_ = nullptr;  // cached at registration
    b2Body* body_ = nullptr;
    Vec2 velocityCache_{};  // velocity kept while no simulated body exists
    float angularVelocityCache_ = 0;
    float appliedMass_ = -1;
    uint64_t stamp_ = 0;   // transform chain stamp after the last sync or write-back
    Vec2 lastPosition_{};  // pose last pushed to or read from the body (world units, degrees)
    float lastAngle_ = 0;
    Vec2 scale_{1, 1};         // lossy scale the attached colliders were built for
    uint32_t scaleEpoch_ = 0;  // bumped when that scale changes
    bool registered_ = false;
    bool pending_ = false;
    bool massDirty_ = true;
    bool proxiesDirty_ = false;
    PhysicsRefusals refusals_;
    bool moved_ = false;                  // its transform changed since the last sync (listed in the world)
    bool changed_ = false;                // listed in the world for a mass or proxy update
    bool slept_ = false;                  // asleep at the last write-back (its pose is in the transform)
    Vec2 overlapPosition_{1e30f, 1e30f};  // kinematic: pose at the last overlap search (metres, radians)
    float overlapAngle_ = 0;
    bool overlapMoved_ = false;  // kinematic: moved since the last overlap search
    // Awake: the box (metres) in which nothing parks and all was brought back when it last looked.
    std::array<float, 4> hold_{};
    uint32_t holdStep_ = ~0u;  // the step that last set or kept it
    // Parked: asleep and out of Box2D (no `body_`); the colliders on it keep what their fixtures were
    // built from, and the pose and settings below bring the body back exactly as it was.
    struct Parked {
        Vec2 position;  // metres
        float angle = 0;
        float gravityScale = 1;
        bool sleepAllowed = true, fixedRotation = true, bullet = false, kinematic = false;
        int32_t proxy = -1;  // where the world files it
        bool solid = false;  // has a collider that is not a trigger
    };
    bool parked_ = false;
    uint32_t parkTurn_ = 0;  // which of the steps it is looked at for parking (see PhysicsWorld)
    Parked parkedState_;
    Collider2D* parkedColliders_ = nullptr;  // its colliders while parked, in the order to rebuild them
    SpringJoint2D* springs_ = nullptr;       // the springs pulling it, in the order they started
};

}  // namespace engine
