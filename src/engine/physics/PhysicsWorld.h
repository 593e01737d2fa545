#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/PhysicsRefusals.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;

/// The 2D physics of one engine, over Box2D. Created on first use (`PhysicsWorld::Get`), it owns the
/// Box2D world and keeps it in step with the components:
/// - before each step and each query, structure changes (bodies and colliders enabled, disabled,
///   reparented), designer fields and transform changes made by game code reach Box2D;
/// - after each step the bodies' poses are written back to their transforms;
/// - contact callbacks are queued during the step and dispatched after it.
/// The callback rules are `ContactEvents`'. Kinematic bodies overlap static and other kinematic
/// colliders as triggers (as in the common engines; Box2D alone reports no pair without a dynamic
/// body). A scene that unloads leaves quietly: nothing it touched hears about it.
///
/// Bodies at rest sleep (see `Rigidbody2D::sleepMode`); whatever could set one going wakes it: a
/// contact, a force, a move, and the removal, move or reshaping of a collider it rests on. Each sync
/// visits only the bodies and colliders whose transforms changed (they watch them), so the cost of
/// a step follows what moves, not the size of the level. Values Box2D cannot take — NaN or infinite
/// positions, velocities, forces and settings set by game code, outlines beyond `Range::kWorldLimit`
/// — are refused with a logged error (`PhysicsRefusals`) and never reach it. Main thread only; world
/// units everywhere.
class PhysicsWorld final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Physics; }
    PhysicsWorld();
    ~PhysicsWorld() override;

    /// The current engine's world (created on first use). Requires a live `Engine`.
    static PhysicsWorld& Get();

    void FixedStep(float dt) override;
    void EarlyUpdate() override;
    void OnSceneUnloading(Scene& scene) override;

    /// Project gravity in world units / s^2 (default (0, -9.81)), scaled per body by its gravity scale.
    /// A non-finite gravity is refused with a logged error.
    Vec2 gravity() const { return gravity_; }
    void SetGravity(Vec2 g);
    /// Whether ray casts and point queries see triggers (project setting: false).
    bool queriesHitTriggers = false;

    /// Brings pending structure and transform changes to the simulation now (queries do it themselves).
    void SyncTransforms();
    /// Nearest non-trigger hit along the ray (see `Physics2D::Raycast`).
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask);
    /// The topmost collider containing the point (see `Physics2D::OverlapPoint`).
    Collider2D* OverlapPoint(Vec2 point, int layerMask, bool includeTriggers);

    /// Simulated bodies and colliders (for tests and the debug overlay).
    int bodyCount() const { return static_cast<int>(bodies_.size()); }
    int colliderCount() const { return static_cast<int>(colliders_.size()); }
    /// Pairs currently touching or overlapping.
    int pairCount() { return contacts_.pairCount(); }
    /// Steps taken so far.
    uint32_t stepCount() const { return step_; }

    // Component plumbing (called from the components' lifecycle hooks and operations).
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    /// The collider is being destroyed: pending exits that name it go out now, then it is forgotten.
    void ForgetCollider(Collider2D& c);
    /// Creates pending bodies and applies `rb`'s designer fields, before a velocity or force call.
    void PrepareBody(Rigidbody2D& rb);
    /// The component's transform changed (from its transform watch).
    void BodyMoved(Rigidbody2D& rb);
    void ColliderMoved(Collider2D& c);
    /// Bodies awake now (for tests and the debug overlay).
    int awakeBodyCount() const;

private:
    void ProcessPending();
    void SyncAll(bool fields);
    void SyncBody(Rigidbody2D& rb, bool fields, bool transforms);
    void SyncCollider(Collider2D& c, bool fields, bool transforms);
    void SyncForQuery();
    void SyncFields();
    void SyncMoved();
    void ApplyBodyChanges(Rigidbody2D& rb);
    /// Wakes the bodies touching anything on `body` (it moved, reshaped or loses a fixture).
    static void WakeTouching(b2Body& body);
    /// The same for what lies around one fixture of the ground body.
    void WakeAround(b2Fixture& fixture);
    static ColliderGeometry WorldGeometry(const Collider2D& c);
    static Collider2D::BuiltInputs InputsOf(const Collider2D& c);
    void CreateBody(Rigidbody2D& rb);
    void DestroyBody(Rigidbody2D& rb);
    void BuildCollider(Collider2D& c);
    /// Builds `c` on `rb` (what `ResolveBody(c)` finds now).
    void BuildCollider(Collider2D& c, Rigidbody2D* rb);
    void DestroyFixture(Collider2D& c);
    void UpdateGeometry(Collider2D& c);
    Rigidbody2D* ResolveBody(const Collider2D& c) const;
    void ApplyMass(Rigidbody2D& rb);
    void RefreshProxies(b2Body& body);
    void WriteBack();
    void KinematicOverlaps();
    void SendPointer(GameObject& obj, bool down);
    Collider2D* PointerCollider(Vec2 point);

    Vec2 gravity_{0, -9.81f};  // before world_: the world is built from it
    ContactEvents contacts_;   // before world_: the world reports into it until it is gone
    std::unique_ptr<b2World> world_;
    // One static body at the origin holds every static collider that has not moved since it was
    // built (their outlines in world space), so that Box2D's per-step walks over its bodies see
    // only what may move.
    b2Body* ground_ = nullptr;
    std::vector<Rigidbody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> pendingBodies_;
    std::vector<Collider2D*> pendingColliders_;
    std::vector<Rigidbody2D*> movedBodies_;  // transforms changed since the last sync
    std::vector<Collider2D*> movedColliders_;
    bool writingBack_ = false;  // body poses reach transforms: nothing to send back
    // Bumped whenever a fixture is made, destroyed, reshaped or moved by hand.
    uint64_t shapeEpoch_ = 0;
    uint64_t overlapEpoch_ = ~0ull;                              // shapeEpoch_ when `overlaps_` was found
    std::vector<std::pair<Collider2D*, Collider2D*>> overlaps_;  // the kinematic overlaps found last
    std::vector<Rigidbody2D*> kinematic_;  // the bodies simulated as kinematic, in the order of `bodies_`
    bool kinematicStale_ = true;       // a body came, went or changed its type since `kinematic_` was found
    uint64_t colliderWrites_ = ~0ull;  // `ColliderFieldWrites()` when the colliders' fields were last seen
    uint64_t bodyWrites_ = ~0ull;      // `RigidbodyFieldWrites()` when the bodies' fields were last seen
    uint64_t nextOrder_ = 1;
    uint32_t step_ = 0;
    int ignoreRaycastLayer_ = 2;
    Ref<GameObject> pressed_;
    PhysicsRefusals refusals_;  // the project gravity and queries
};

}  // namespace engine
