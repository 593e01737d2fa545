/*
 * Ties a collider's life cycle to the physics world and answers geometry queries from the live
 * transform. Enabling hands the collider to the world; the later hooks do nothing while no world
 * pointer is set. The queries rebuild the outline on each call, so they need no fixture and do not
 * wait for a step.
 */
#include "engine/physics/Collider2D.h"

#include <atomic>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {
Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
// Scenes may be built on a loader thread.
std::atomic<uint64_t> nextSerial{1};
}  // namespace

Collider2D::Collider2D(Kind kind)
    : kind_(kind), serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)) {}

Collider2D::~Collider2D() {
    if (Transform* t = watched()) t->Unwatch(*this);
}

void Collider2D::OnTransformChanged() {
    if (world_) world_->ColliderMoved(*this);
}

void Collider2D::OnEnable() {
    PhysicsWorld::Get().AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    if (world_) world_->ForgetCollider(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    if (registered_ && !pending_) return body_;
    // Not simulated (yet): the body it would join.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        // A disabled rigidbody does not end the search: an active one further up the parents still
        // counts.
        if (rb && rb->isActiveAndEnabled()) return rb;
    }
    return nullptr;
}

Bounds Collider2D::bounds() const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    ColliderGeometry g = LocalGeometry({s.x, s.y});
    Vec3 p = t.position();
    float rotation = t.rotation();
    Vec2 center = Vec2{p.x, p.y} + Rotate(g.center, rotation);
    if (kind_ == Kind::Circle) return {center, {g.radius, g.radius}};
    // The box around a turned box sums both half extents' projections on each axis: halves (2, 1)
    // at 90 degrees give (1, 2).
    float r = (rotation + g.angle) * kDeg2Rad, c = std::abs(std::cos(r)), sn = std::abs(std::sin(r));
    return {center, {c * g.halfExtents.x + sn * g.halfExtents.y, sn * g.halfExtents.x + c * g.halfExtents.y}};
}

bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
    const Transform& t = transform();
    Vec3 s = t.lossyScale();
    ColliderGeometry g = LocalGeometry({s.x, s.y});
    Vec3 p = t.position();
    // Turning the point back into the outline's frame, rather than turning the outline, leaves a
    // plain comparison with the radius or half extents.
    Vec2 local = Rotate(worldPoint - Vec2{p.x, p.y}, -t.rotation()) - g.center;
    if (kind_ == Kind::Circle) return local.SqrLength() <= g.radius * g.radius;
    local = Rotate(local, -g.angle);
    return std::abs(local.x) <= g.halfExtents.x && std::abs(local.y) <= g.halfExtents.y;
}

}  // namespace engine
