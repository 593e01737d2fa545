#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/ColliderField.h"
#include "engine/physics/PhysicsRefusals.h"

class b2Body;
class b2Fixture;

namespace engine {

class PhysicsWorld;
class Rigidbody2D;

/// The outline of a collider in some frame (world units, degrees): a box or a circle.
struct ColliderGeometry {
    Vec2 center;
    Vec2 halfExtents;  ///< boxes
    float radius = 0;  ///< circles
    float angle = 0;   ///< degrees, boxes
    bool operator==(const ColliderGeometry&) const = default;
};

/// Base of the 2D colliders. A collider on an object with a `Rigidbody2D` (on it or on the nearest
/// parent that has one) moves with that body; a collider without one is static and follows its
/// transform. The object's scale (lossy, absolute) scales the outline; a negative scale mirrors the
/// offset. Designer fields may be changed at any time and take effect at the next physics step (they
/// count their writes, so that the world looks them over only after one).
/// Values Box2D cannot take (a NaN offset, a negative friction, an outline beyond the world's
/// reach) are refused with a logged error and never reach it.
class Collider2D : public Component, private TransformWatch {
public:
    enum class Kind : uint8_t { Box, Circle };

    /// A trigger reports overlaps (OnTriggerEnter2D / Exit2D) and never pushes anything.
    ColliderField<bool> isTrigger = false;
    /// Centre of the outline relative to the object, in the object's local units (scaled with it).
    ColliderField<Vec2> offset = Vec2{};
    /// Friction coefficient, 0 or more (contacts use the geometric mean of both colliders).
    ColliderField<float> friction = 0.4f;
    /// Restitution 0..1 (contacts use the larger of both colliders).
    ColliderField<float> bounciness = 0.0f;

    Kind kind() const { return kind_; }
    /// Creation number, unique in the process: orders the two sides of a contact the same way in
    /// every run, whatever handle slots the colliders got.
    uint64_t serial() const { return serial_; }
    /// Order in which colliders were last enabled in their world (later ones count as on top of
    /// earlier ones at the same depth).
    uint64_t enableOrder() const { return order_; }
    /// The body this collider moves with, or null for a static collider. Valid while the returned
    /// body lives; do not keep it across frames (keep a `Ref`).
    Rigidbody2D* attachedRigidbody() const;
    /// World-space axis-aligned box around the outline at the transform's current place (world units).
    Bounds bounds() const;
    /// True when the world point lies inside the outline (edges included).
    bool OverlapPoint(Vec2 worldPoint) const;
    /// The outline in the object's own frame, scaled by `scale` (the lossy scale): centre = offset
    /// times scale (signed), extents and radius absolute.
    virtual ColliderGeometry LocalGeometry(Vec2 scale) const = 0;

protected:
    explicit Collider2D(Kind kind);
    ~Collider2D() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    friend class ContactEvents;

    /// The inputs the current fixture was built from.
    void OnTransformChanged() override;

    struct BuiltInputs {
        bool isTrigger = false;
        Vec2 offset{};
        Vec2 size{};
        float friction = 0;
        float bounciness = 0;
        bool operator==(const BuiltInputs&) const = default;
    };

    Kind kind_;
    uint64_t serial_;
    // Owned and maintained by PhysicsWorld.
    PhysicsWorld* world_ = nullptr;   // set while registered with a world
    Transform* transform_ = nullptr;  // cached at registration (the sync pass reads it every step)
    b2Fixture* fixture_ = nullptr;    // null until built
    b2Body* ownBody_ = nullptr;       // the static body of a static collider that moves (`mobile_`)
    Rigidbody2D* body_ = nullptr;     // the rigidbody it is attached to
    BuiltInputs built_;
    ColliderGeometry builtGeometry_;  // in the body's frame
    uint64_t stamp_ = 0;              // transform chain stamp at the last sync
    uint64_t order_ = 0;              // registration order (pointer picking among equals)
    bool registered_ = false;
    bool pending_ = false;  // waits for its fixture to be (re)built
    PhysicsRefusals refusals_;
    bool moved_ = false;   // its transform changed since the last sync (listed in the world)
    bool mobile_ = false;  // a static collider that moved: it has a body of its own from then on
    // While it or its body is parked: the next collider of that body, its fixture's materials, and
    // (parked itself, static) where the world files it.
    Collider2D* parkedNext_ = nullptr;
    float parkedFriction_ = 0, parkedRestitution_ = 0;
    int32_t parkedProxy_ = -1;
    bool parkedStatic_ = false;
    uint32_t parkTurn_ = 0;  // which of the steps it is looked at for parking (see PhysicsWorld)
    bool parkedSolid_ = false;
};

}  // namespace engine
