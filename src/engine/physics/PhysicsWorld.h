#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/PhysicsRefusals.h"
#include "engine/physics/RayCache.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;
class b2Body;
class b2DynamicTree;
class b2Fixture;

namespace engine {

class Collider2D;
class Rigidbody2D;
class SpringJoint2D;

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
/// a step follows what moves, not the size of the level.
///
/// Settled things out of reach are parked: taken out of Box2D, whose every step walks all its
/// bodies and contacts and whose every query walks a tree of all its outlines, asleep or not.
/// - A sleeping body that touches nothing, with nothing awake within reach (3 m around the mover
///   and twice its travel in the step), leaves. So does a static collider (a level's tiles,
///   carrots, spikes) with no body at all within reach, asleep or not: a sleeper hit in a step may
///   be flung into one. A kinematic body at rest keeps only what it overlaps.
/// - What is parked comes back exactly as it was (pose, outlines, materials, mass; a body still
///   asleep) before anything could touch it: when something awake comes within reach, when a ray
///   or point query could hit it, when a static collider a body lies on goes, and when game code
///   touches it (a force, a velocity, a move, a field, a collider added or taken away).
/// Game code sees a parked body as asleep and nothing else; a level's cost per step follows what
/// moves near what. The springs of awake bodies are pulled here before the step (`SpringJoint2D`),
/// so settled scenery costs nothing per step at all. Values Box2D
/// cannot take — NaN or infinite positions, velocities, forces and settings set by game code, outlines beyond
/// `Range::kWorldLimit` — are refused with a logged error (`PhysicsRefusals`) and never reach it. Main thread
/// only; world units everywhere.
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
    /// Whether settled things out of reach leave Box2D (see above). On; the tests switch it off to
    /// show that a world that parks plays exactly as one that does not. Set before the first step.
    bool parking = true;

    /// Brings pending structure and transform changes to the simulation now (queries do it themselves).
    void SyncTransforms();
    /// Nearest non-trigger hit along the ray (see `Physics2D::Raycast`).
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask);
    /// Gathers what lies in the box for the ray casts that follow (see `Physics2D::PrepareRaycasts`).
    void PrepareRaycasts(Vec2 min, Vec2 max);
    /// The topmost collider containing the point (see `Physics2D::OverlapPoint`).
    Collider2D* OverlapPoint(Vec2 point, int layerMask, bool includeTriggers);
    /// The colliders overlapping a box (see `Physics2D::OverlapArea`).
    int OverlapArea(Vec2 min, Vec2 max, std::span<Collider2D*> out, int layerMask, bool includeTriggers);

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
    /// An axis-aligned box in Box2D's metres (where parked bodies lie, where movers reach).
    struct Box {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        bool Overlaps(const Box& o) const {
            return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
        }
    };
    /// A trigger overlap the kinematic pass found: `a` on the kinematic body `from`, `b` static or
    /// kinematic.
    struct KinematicOverlap {
        Rigidbody2D* from = nullptr;
        Collider2D* a = nullptr;
        Collider2D* b = nullptr;
    };
    /// Sleeping bodies out of the simulation now (for tests and the debug overlay).
    int parkedBodyCount() const;
    /// Static colliders out of the simulation now (for tests and the debug overlay).
    int parkedColliderCount() const;
    /// Brings a parked body back into the simulation, still asleep (a no-op for any other).
    void Unpark(Rigidbody2D& rb);
    /// Spring bookkeeping (from `SpringJoint2D`): the springs of a body, pulled while it is awake.
    static void LinkSpring(SpringJoint2D& spring, Rigidbody2D& rb);
    static void UnlinkSpring(SpringJoint2D& spring);
    static void UnlinkSprings(Rigidbody2D& rb);

private:
    static constexpr int kParkedBodies = 1, kParkedStatics = 2;
    void PullSprings();
    void ParkAndUnpark(float dt);
    /// Whether `box` (grown by the parking slack) meets one of `reach_[from..to)`.
    bool Reached(const Box& box, size_t from, size_t to) const;
    /// Whether `box` lies inside the hold box of a body awake at the last pass.
    bool Held(const Box& box) const;
    bool ParkableBody(const Rigidbody2D& rb, const Box& box, size_t awake) const;
    bool ParkableStatic(const Collider2D& c, const Box& box) const;
    void Park(Rigidbody2D& rb, const Box& box);
    void ParkStatic(Collider2D& c, const Box& box);
    void EraseParked(int32_t proxy);
    void GrowParkedTree();
    /// Unparks what is parked in `box`: of `kinds`, only what has a solid collider unless
    /// `triggers`; parked bodies are woken too when `wake`.
    void UnparkAround(const Box& box, bool triggers, bool wake, int kinds);
    void Unpark(Collider2D& c);
    /// A parked collider's fixture again, on `body`.
    static b2Fixture* Rebuild(Collider2D& c, b2Body& body);
    /// Brings back what was taken out of the list.
    void Restore(Rigidbody2D& rb);
    void Restore(Collider2D& c);
    /// Forgets what is parked without bringing it back (its scene unloads).
    void DropParked(Rigidbody2D& rb);
    void DropParked(Collider2D& c);
    void ReserveParking();
    void MarkMassDirty(Rigidbody2D& rb);
    void MarkProxiesDirty(Rigidbody2D& rb);
    void ApplyChangedBodies();
    bool ParkedFieldsChanged(const Rigidbody2D& rb) const;
    void ApplyMassData(Rigidbody2D& rb);
    /// A fixture of `body` came, went, moved or changed shape.
    void ShapeChanged(const b2Body* body);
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
    // Bumped whenever a static or kinematic fixture is made, destroyed, reshaped or moved by hand,
    // and when a body changes its type: what the kinematic overlaps are found from.
    uint64_t shapeEpoch_ = 0;
    uint64_t overlapEpoch_ = ~0ull;           // shapeEpoch_ when `overlaps_` was found
    std::vector<KinematicOverlap> overlaps_;  // the kinematic overlaps found last
    std::vector<Rigidbody2D*> kinematic_;     // the bodies simulated as kinematic, in the order of `bodies_`
    bool kinematicStale_ = true;       // a body came, went or changed its type since `kinematic_` was found
    uint64_t colliderWrites_ = ~0ull;  // `ColliderFieldWrites()` when the colliders' fields were last seen
    uint64_t bodyWrites_ = ~0ull;      // `RigidbodyFieldWrites()` when the bodies' fields were last seen
    uint64_t nextOrder_ = 1;
    // Parking turns in the order things join the world, counted from the last time it was empty:
    // the same content gives the same turns whatever was loaded before it.
    uint32_t nextTurn_ = 0;
    uint32_t NextTurn();
    uint32_t step_ = 0;
    int ignoreRaycastLayer_ = 2;
    Ref<GameObject> pressed_;
    PhysicsRefusals refusals_;                 // the project gravity and queries
    std::vector<Rigidbody2D*> changedBodies_;  // waiting for a mass or proxy update
    // What is parked, by the boxes around it: bodies, and static colliders (tagged with a 1 bit).
    std::unique_ptr<b2DynamicTree> parkedTree_;
    // What rays cast close together share instead of searching Box2D's tree; every call below that
    // can change the tree (a step, fixtures made or taken away, bodies moved, retyped or taken away)
    // forgets what it read (all of it for the ground's fixtures, the rest for any other body's).
    RayCache rays_;
    bool primedTriggers_ = false;  // whether the box the ray cache holds brought back triggers too
    int parkedCount_ = 0;
    size_t treeRoom_ = 0;  // what the tree's pool holds without growing
    std::vector<int32_t> treeGrowth_;
    std::vector<uintptr_t> unparking_;    // found by `UnparkAround`
    std::vector<Box> reach_;              // where this step's bodies may reach, the awake first
    std::vector<Rigidbody2D*> unparked_;  // brought back since the pass began
    std::vector<size_t> holdsMoved_;      // the awake bodies in `reach_` that look around again
    mutable size_t lastHeld_ = 0;         // the hold box that held the last query (`Held` looks there first)
    size_t heldCount_ = 0;    // `reach_`'s first boxes, the awake bodies' hold boxes at the last pass
    bool unloading_ = false;  // a scene leaves: its parked bodies go quietly
};

}  // namespace engine
