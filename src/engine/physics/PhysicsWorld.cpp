#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <box2d/b2_dynamic_tree.h>
#include <box2d/box2d.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Range.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Box2DTimeOfImpact.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {
using namespace physics_units;

void KeepBox2DTimer();  // Box2DTimer.cpp: Box2D's step timer, which times nothing

namespace {
// Box2D's recommended iteration counts (the common engines use the same).
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Box2D needs outlines with a positive area; a collider scaled to nothing keeps a speck.
constexpr float kMinHalfExtent = 0.001f * kUnitsPerMetre;
constexpr size_t kReserve = 1024;
// How near something awake may come to a sleeping body before it must be in the simulation (on top
// of twice the mover's travel in the step): more than Box2D's widest move in one step (2 m) and its
// boxes' margin (0.1 m). A body is parked only from a little farther away, so that one moving to
// and fro at the edge does not park and unpark it at every step.
constexpr float kReachMetres = 3.0f;
constexpr float kParkSlackMetres = 2.0f;
// An awake body looks for what to bring back in a box this much larger than its reach, and again
// only once its reach leaves that box (nothing parks inside it meanwhile).
constexpr float kHoldMetres = 2.0f;
// A body that cannot be parked (it rests on something) is looked at again only every few steps.
constexpr uint32_t kParkCheckSteps = 8;

// The ray cache keeps what it read of the ground's fixtures across steps: a change to them drops it,
// a change to any other body only what was read of the others.
void ForgetRaysFor(RayCache& rays, const b2Body& body, const b2Body* ground) {
    if (&body == ground)
        rays.Forget();
    else
        rays.ForgetMoving();
}

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

uint64_t Mix(uint64_t h, uint64_t v) {
    return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

/// Identifies the local values of `t` and of its parents up to (not including) `stop`: it changes
/// whenever one of them changes or the chain is rebuilt (version counters only grow).
uint64_t ChainStamp(const Transform* t, const Transform* stop) {
    // Most colliders sit on root objects: their own version number tells it all.
    if (t != stop && !t->parent()) return 0x8000000000000000ull | static_cast<uint32_t>(t->version());
    uint64_t h = 0xCBF29CE484222325ull;
    for (; t && t != stop; t = t->parent())
        h = Mix(Mix(h, reinterpret_cast<uintptr_t>(t)), static_cast<uint32_t>(t->version()));
    return h;
}

uint64_t EpochMix(uint32_t epoch) {
    return uint64_t(epoch) * 0x9E3779B97F4A7C15ull;
}

Vec2 Rotate(Vec2 v, float degrees) {
    float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

bool Finite(float v) {
    return PhysicsRefusals::Finite(v);
}
bool Finite(Vec2 v) {
    return PhysicsRefusals::Finite(v);
}

// Brings `v` into lo..hi (NaN to 0). False when it was outside.
bool Fit(float& v, float lo, float hi) {
    if (v >= lo && v <= hi) return true;
    v = std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
    return false;
}

// The outline as Box2D can take it: finite and within the world's reach. False when `g` had to be
// changed for that (an outline grown by a huge scale, a NaN offset).
bool FitGeometry(ColliderGeometry& g) {
    const auto limit = static_cast<float>(Range::kWorldLimit);
    bool ok = Fit(g.center.x, -limit, limit);
    ok = Fit(g.center.y, -limit, limit) && ok;
    ok = Fit(g.halfExtents.x, 0, limit) && ok;
    ok = Fit(g.halfExtents.y, 0, limit) && ok;
    ok = Fit(g.radius, 0, limit) && ok;
    ok = Fit(g.angle, -limit, limit) && ok;
    return ok;
}

const char* TypeName(const Collider2D& c) {
    return c.kind() == Collider2D::Kind::Box ? "BoxCollider2D" : "CircleCollider2D";
}

constexpr const char* kBadPose = "a non-finite position or rotation";
constexpr const char* kBadOutline =
    "an outline that is not finite or reaches beyond the world's 1000000 units";

void WriteShape(b2Shape& shape, Collider2D::Kind kind, const ColliderGeometry& g) {
    if (kind == Collider2D::Kind::Box) {
        static_cast<b2PolygonShape&>(shape).SetAsBox(ToMetres(std::max(g.halfExtents.x, kMinHalfExtent)),
                                                     ToMetres(std::max(g.halfExtents.y, kMinHalfExtent)),
                                                     ToB2(g.center), g.angle * kDeg2Rad);
    } else {
        auto& circle = static_cast<b2CircleShape&>(shape);
        circle.m_radius = ToMetres(std::max(g.radius, kMinHalfExtent));
        circle.m_p = ToB2(g.center);
    }
}

/// A fixture of `c` on `body` with an outline already fitted to what Box2D takes.
b2Fixture* MakeFixture(Collider2D& c, b2Body& body, const ColliderGeometry& fitted, bool sensor,
                       float friction, float restitution) {
    b2PolygonShape polygon;
    b2CircleShape circle;
    b2Shape& shape = c.kind() == Collider2D::Kind::Box ? static_cast<b2Shape&>(polygon) : circle;
    WriteShape(shape, c.kind(), fitted);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1.0f;
    fd.friction = friction;
    fd.restitution = restitution;
    fd.isSensor = sensor;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    return body.CreateFixture(&fd);
}

Rigidbody2D* BodyOf(b2Body* b) {
    return reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer);
}

template <class T>
void EraseValue(std::vector<T*>& v, T* value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}
}  // namespace

// ---- construction --------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(ToB2(gravity_))), parkedTree_(std::make_unique<b2DynamicTree>()) {
    KeepBox2DTimer();
    box2d_toi::Keep();
    world_->SetContactListener(contacts_.listener());
    b2BodyDef groundDef;
    groundDef.type = b2_staticBody;
    ground_ = world_->CreateBody(&groundDef);
    // Resting bodies sleep (most are scenery: a bush's leaves, rope segments). A body resting on a
    // platform that moves or crumbles is woken by the world when that happens (`WakeTouching`).
    world_->SetAllowSleeping(true);
    bodies_.reserve(kReserve);
    colliders_.reserve(kReserve);
    pendingBodies_.reserve(kReserve);
    pendingColliders_.reserve(kReserve);
    movedBodies_.reserve(kReserve);
    movedColliders_.reserve(kReserve);
    overlaps_.reserve(kReserve);
    kinematic_.reserve(kReserve);
    ReserveParking();
    int layer = Layers::NameToLayer("Ignore Raycast");
    ignoreRaycastLayer_ = layer >= 0 ? layer : 2;
}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave before the world (scenes unload first); cut any that remain loose.
    for (Collider2D* c : colliders_) {
        if (Transform* t = c->watched()) t->Unwatch(*c);
        c->parkedNext_ = nullptr;
        c->parkedStatic_ = false;
        c->world_ = nullptr;
        c->registered_ = false;
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->body_ = nullptr;
        c->mobile_ = false;
    }
    for (Rigidbody2D* rb : bodies_) {
        if (Transform* t = rb->watched()) t->Unwatch(*rb);
        rb->world_ = nullptr;
        rb->registered_ = false;
        rb->body_ = nullptr;
        rb->parked_ = false;
        rb->parkedColliders_ = nullptr;
        rb->changed_ = false;
    }
    world_->SetContactListener(nullptr);
}

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Current().GetSystem<PhysicsWorld>();
}

void PhysicsWorld::SetGravity(Vec2 g) {
    if (!refusals_.Check(Finite(g), PhysicsRefusals::Settings, "physics", nullptr, "a non-finite gravity"))
        return;
    gravity_ = g;
    world_->SetGravity(ToB2(g));
}

// ---- registration --------------------------------------------------------------------------------

void PhysicsWorld::AddBody(Rigidbody2D& rb) {
    if (rb.registered_) return;
    rb.world_ = this;
    rb.transform_ = &rb.transform();
    rb.registered_ = true;
    rb.pending_ = true;
    rb.parkTurn_ = NextTurn();
    bodies_.push_back(&rb);
    ReserveParking();
    kinematicStale_ = true;
    pendingBodies_.push_back(&rb);
    rb.transform_->Watch(rb);
}

uint32_t PhysicsWorld::NextTurn() {
    if (bodies_.empty() && colliders_.empty()) nextTurn_ = 0;
    return nextTurn_++;
}

void PhysicsWorld::ReserveParking() {
    // Room to park or list every body and collider without allocating in a running frame, made as
    // the lists grow while a level loads, not in its first step.
    GrowParkedTree();
    const size_t bodies = bodies_.capacity(), all = bodies + colliders_.capacity();
    if (unparking_.capacity() >= all && changedBodies_.capacity() >= bodies &&
        holdsMoved_.capacity() >= bodies)
        return;
    unparking_.reserve(all);
    changedBodies_.reserve(bodies);
    unparked_.reserve(bodies);
    holdsMoved_.reserve(bodies);
    reach_.reserve(2 * bodies);
}

void PhysicsWorld::GrowParkedTree() {
    // The tree's nodes come from a pool that only grows: filled once with stand-ins for everything
    // that could be parked and emptied again, it holds them all without allocating in a frame. The
    // lists' room counts, not their length: bodies come and go in a level (a pool's barrels).
    const size_t all = bodies_.capacity() + colliders_.capacity();
    if (treeRoom_ >= all) return;
    const size_t more = all - static_cast<size_t>(parkedCount_);
    std::vector<int32_t>& ids = treeGrowth_;
    ids.clear();
    ids.reserve(more);
    b2AABB box;
    box.lowerBound = box.upperBound = b2Vec2(0, 0);
    for (size_t i = 0; i < more; ++i) ids.push_back(parkedTree_->CreateProxy(box, nullptr));
    for (int32_t id : ids) parkedTree_->DestroyProxy(id);
    treeRoom_ = all;
}

void PhysicsWorld::RemoveBody(Rigidbody2D& rb) {
    if (!rb.registered_) return;
    if (rb.parked_) {
        if (unloading_)
            DropParked(rb);
        else
            Unpark(rb);  // and then it goes as any other, waking what it held
    }
    if (rb.pending_) EraseValue(pendingBodies_, &rb);
    if (rb.changed_) EraseValue(changedBodies_, &rb);
    rb.changed_ = false;
    EraseValue(unparked_, &rb);
    if (rb.body_) DestroyBody(rb);
    EraseValue(bodies_, &rb);
    kinematicStale_ = true;
    if (rb.moved_) EraseValue(movedBodies_, &rb);
    rb.moved_ = false;
    rb.transform_->Unwatch(rb);
    rb.registered_ = false;
    rb.pending_ = false;
}

void PhysicsWorld::AddCollider(Collider2D& c) {
    if (c.registered_) return;
    c.world_ = this;
    c.transform_ = &c.transform();
    c.registered_ = true;
    c.order_ = nextOrder_++;
    c.parkTurn_ = NextTurn();
    colliders_.push_back(&c);
    ReserveParking();
    c.pending_ = true;
    pendingColliders_.push_back(&c);
    c.transform_->Watch(c);
}

void PhysicsWorld::RemoveCollider(Collider2D& c) {
    if (!c.registered_) return;
    if (c.body_ && c.body_->parked_) {
        if (unloading_) {
            Collider2D** link = &c.body_->parkedColliders_;
            while (*link && *link != &c) link = &(*link)->parkedNext_;
            if (*link) *link = c.parkedNext_;
            c.parkedNext_ = nullptr;
        } else {
            Unpark(*c.body_);  // a body that loses a collider changes: it wakes as in the simulation
        }
    }
    if (c.parkedStatic_) {
        if (unloading_)
            DropParked(c);
        else
            Unpark(c);  // and then it goes as any other, waking what lies around it
    }
    if (c.pending_) EraseValue(pendingColliders_, &c);
    DestroyFixture(c);
    EraseValue(colliders_, &c);
    if (c.moved_) EraseValue(movedColliders_, &c);
    c.moved_ = false;
    c.transform_->Unwatch(c);
    c.registered_ = false;
    c.pending_ = false;
    c.body_ = nullptr;
}

void PhysicsWorld::ForgetCollider(Collider2D& c) {
    contacts_.Forget(c);
    c.world_ = nullptr;
}

void PhysicsWorld::OnSceneUnloading(Scene& scene) {
    // The whole scene goes: its bodies leave Box2D quietly, and nothing it touches hears about it.
    unloading_ = true;
    for (size_t i = colliders_.size(); i-- > 0;) {
        Collider2D* c = colliders_[i];
        if (c->gameObject().scene() != &scene) continue;
        RemoveCollider(*c);
        c->world_ = nullptr;  // its OnDisable / OnDestroy have nothing left to do
    }
    for (size_t i = bodies_.size(); i-- > 0;) {
        Rigidbody2D* rb = bodies_[i];
        if (rb->gameObject().scene() != &scene) continue;
        RemoveBody(*rb);
        rb->world_ = nullptr;
    }
    unloading_ = false;
    contacts_.DropScene(scene);
    if (GameObject* g = pressed_.get(); g && g->scene() == &scene) pressed_.reset();
}

// ---- building ------------------------------------------------------------------------------------

void PhysicsWorld::ProcessPending() {
    if (pendingBodies_.empty() && pendingColliders_.empty()) return;
    for (size_t i = 0; i < pendingBodies_.size(); ++i) CreateBody(*pendingBodies_[i]);
    pendingBodies_.clear();
    // A level's terrain is one object with a collider per run of tiles: its body is looked up once
    // for a run of colliders on the same object, not once for each of them (bodies do not change
    // while colliders are built).
    const Transform* last = nullptr;
    Rigidbody2D* lastBody = nullptr;
    for (size_t i = 0; i < pendingColliders_.size(); ++i) {
        Collider2D& c = *pendingColliders_[i];
        if (&c.transform() != last) {
            last = &c.transform();
            lastBody = ResolveBody(c);
        }
        BuildCollider(c, lastBody);
    }
    pendingColliders_.clear();
    ApplyChangedBodies();
}

void PhysicsWorld::MarkMassDirty(Rigidbody2D& rb) {
    rb.massDirty_ = true;
    if (rb.changed_) return;
    rb.changed_ = true;
    changedBodies_.push_back(&rb);
}

void PhysicsWorld::MarkProxiesDirty(Rigidbody2D& rb) {
    rb.proxiesDirty_ = true;
    MarkMassDirty(rb);
}

void PhysicsWorld::ApplyChangedBodies() {
    for (size_t i = 0; i < changedBodies_.size(); ++i) ApplyBodyChanges(*changedBodies_[i]);
    changedBodies_.clear();
}

void PhysicsWorld::ApplyBodyChanges(Rigidbody2D& rb) {
    rb.changed_ = false;
    if (rb.body_) {
        if (rb.massDirty_) ApplyMass(rb);
        if (rb.proxiesDirty_) RefreshProxies(*rb.body_);
    }
    rb.proxiesDirty_ = false;
}

namespace {
/// Wakes every body with a fixture whose box overlaps the one given.
class WakeQuery final : public b2QueryCallback {
public:
    bool ReportFixture(b2Fixture* f) override {
        if (f->GetBody()->GetType() != b2_staticBody) f->GetBody()->SetAwake(true);
        return true;
    }
};
}  // namespace

void PhysicsWorld::WakeAround(b2Fixture& fixture) {
    const b2AABB& aabb = fixture.GetAABB(0);
    WakeQuery query;
    world_->QueryAABB(&query, aabb);
    UnparkAround({aabb.lowerBound.x, aabb.lowerBound.y, aabb.upperBound.x, aabb.upperBound.y}, true, true,
                 kParkedBodies);
}

void PhysicsWorld::WakeTouching(b2Body& body) {
    if (body.GetType() != b2_staticBody) body.SetAwake(true);
    for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
        if (e->contact->IsTouching() && e->other->GetType() != b2_staticBody) e->other->SetAwake(true);
}

void PhysicsWorld::CreateBody(Rigidbody2D& rb) {
    rb.pending_ = false;
    Transform& t = rb.transform();
    Vec3 p = t.position();
    float angle = t.rotation();
    if (!rb.refusals_.Check(Finite(p.xy()) && Finite(angle), PhysicsRefusals::Pose, "Rigidbody2D", &rb,
                            kBadPose)) {
        p = {0, 0, 0};
        angle = 0;
    }
    b2BodyDef bd;
    bd.type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
    bd.position = ToB2({p.x, p.y});
    bd.angle = angle * kDeg2Rad;
    bd.linearVelocity = ToB2(rb.velocityCache_);
    bd.angularVelocity = rb.freezeRotation ? 0.0f : rb.angularVelocityCache_ * kDeg2Rad;
    bd.fixedRotation = rb.freezeRotation;
    bd.bullet = rb.continuousCollision;
    bd.gravityScale = rb.refusals_.Check(Finite(rb.gravityScale), PhysicsRefusals::Settings, "Rigidbody2D",
                                         &rb, "a non-finite gravity scale")
                          ? rb.gravityScale.get()
                          : 1.0f;
    bd.allowSleep = rb.sleepMode != RigidbodySleepMode2D::NeverSleep;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&bd);
    kinematicStale_ = true;
    rb.lastPosition_ = {p.x, p.y};
    rb.lastAngle_ = angle;
    rb.stamp_ = ChainStamp(&t, nullptr);
    Vec3 s = t.lossyScale();
    rb.scale_ = {s.x, s.y};
    MarkMassDirty(rb);
    // Colliders below it that were static or on a farther body now move with it.
    for (Collider2D* c : colliders_) {
        if (c->pending_ || !c->transform().IsChildOf(t)) continue;
        if (c->body_ && c->body_->parked_) Unpark(*c->body_);
        c->pending_ = true;
        pendingColliders_.push_back(c);
    }
}

void PhysicsWorld::DestroyBody(Rigidbody2D& rb) {
    rb.velocityCache_ = FromB2(rb.body_->GetLinearVelocity());
    rb.angularVelocityCache_ = rb.body_->GetAngularVelocity() * kRad2Deg;
    // Its fixtures go with it; the colliders find a new home at the next sync.
    for (Collider2D* c : colliders_) {
        if (c->body_ != &rb) continue;
        c->fixture_ = nullptr;
        c->body_ = nullptr;
        if (!c->pending_) {
            c->pending_ = true;
            pendingColliders_.push_back(c);
        }
    }
    ShapeChanged(rb.body_);
    rays_.ForgetMoving();
    world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
    kinematicStale_ = true;
}

Rigidbody2D* PhysicsWorld::ResolveBody(const Collider2D& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>();
        if (rb && rb->registered_ && (rb->body_ || rb->parked_)) return rb;
    }
    return nullptr;
}

/// The outline of a static collider in world space (for the shared ground body at the origin).
ColliderGeometry PhysicsWorld::WorldGeometry(const Collider2D& c) {
    const Transform& t = c.transform();
    Vec3 s = t.lossyScale();
    ColliderGeometry g = c.LocalGeometry({s.x, s.y});
    Vec3 p = t.position();
    float r = t.rotation();
    g.center = Vec2{p.x, p.y} + Rotate(g.center, r);
    g.angle += r;
    return g;
}

namespace {
/// The collider's outline in the frame of the body it sits on (world units, degrees).
ColliderGeometry BodyGeometry(const Collider2D& c, const Transform* bodyTransform) {
    const Transform& t = c.transform();
    Vec3 s = t.lossyScale();
    ColliderGeometry g = c.LocalGeometry({s.x, s.y});
    if (!bodyTransform || bodyTransform == &t) return g;
    Vec3 wc = t.TransformPoint({c.offset->x, c.offset->y, 0});
    Vec3 bp = bodyTransform->position();
    float br = bodyTransform->rotation();
    g.center = Rotate({wc.x - bp.x, wc.y - bp.y}, -br);
    g.angle = t.rotation() - br;
    return g;
}
}  // namespace

void PhysicsWorld::BuildCollider(Collider2D& c) {
    BuildCollider(c, ResolveBody(c));
}

void PhysicsWorld::BuildCollider(Collider2D& c, Rigidbody2D* rb) {
    if (rb && rb->parked_) Unpark(*rb);  // a new outline on it: it changes, as in the simulation
    Unpark(c);
    DestroyFixture(c);
    c.pending_ = false;
    c.body_ = rb;
    const Transform& t = c.transform();
    b2Body* body = nullptr;
    if (rb) {
        body = rb->body_;
        MarkMassDirty(*rb);
    } else if (!c.mobile_) {
        body = ground_;
    } else {
        Vec3 p = t.position();
        float angle = t.rotation();
        if (!c.refusals_.Check(Finite(p.xy()) && Finite(angle), PhysicsRefusals::Pose, TypeName(c), &c,
                               kBadPose)) {
            p = {0, 0, 0};
            angle = 0;
        }
        b2BodyDef bd;
        bd.type = b2_staticBody;
        bd.position = ToB2({p.x, p.y});
        bd.angle = angle * kDeg2Rad;
        c.ownBody_ = world_->CreateBody(&bd);
        body = c.ownBody_;
    }
    c.built_ = InputsOf(c);
    c.builtGeometry_ = body == ground_ ? WorldGeometry(c) : BodyGeometry(c, rb ? &rb->transform() : nullptr);
    ColliderGeometry fitted = c.builtGeometry_;
    c.refusals_.Check(FitGeometry(fitted), PhysicsRefusals::Shape, TypeName(c), &c, kBadOutline);
    // Box2D mixes frictions by a square root: a negative one makes NaN velocities.
    const bool frictionOk = Finite(c.friction) && c.friction >= 0;
    c.refusals_.Check(frictionOk && Finite(c.bounciness), PhysicsRefusals::Settings, TypeName(c), &c,
                      "a negative or non-finite friction or bounciness");
    ForgetRaysFor(rays_, *body, ground_);
    c.fixture_ = MakeFixture(c, *body, fitted, c.isTrigger, frictionOk ? c.friction.get() : 0.0f,
                             Finite(c.bounciness) ? c.bounciness.get() : 0.0f);
    ShapeChanged(body);
    c.stamp_ = rb ? ChainStamp(&t, &rb->transform()) ^ EpochMix(rb->scaleEpoch_) : ChainStamp(&t, nullptr);
}

void PhysicsWorld::DestroyFixture(Collider2D& c) {
    if (c.fixture_) ShapeChanged(c.fixture_->GetBody());
    // What rested on it falls (Box2D leaves sleeping neighbours where they were).
    if (c.fixture_) {
        if (c.fixture_->GetBody() == ground_)
            WakeAround(*c.fixture_);
        else
            WakeTouching(*c.fixture_->GetBody());
    }
    if (c.ownBody_) {
        rays_.ForgetMoving();
        world_->DestroyBody(c.ownBody_);  // takes the fixture with it
        c.ownBody_ = nullptr;
    } else if (c.fixture_) {
        ForgetRaysFor(rays_, *c.fixture_->GetBody(), ground_);
        c.fixture_->GetBody()->DestroyFixture(c.fixture_);
        if (c.body_) MarkMassDirty(*c.body_);
    }
    c.fixture_ = nullptr;
}

void PhysicsWorld::UpdateGeometry(Collider2D& c) {
    if (c.fixture_->GetBody() == ground_) {
        // The ground body holds every static collider that never moved; one that changes gets a
        // body of its own, so that later changes cost no more than before (pairs carry on: see
        // `ContactEvents`).
        if (WorldGeometry(c) == c.builtGeometry_) return;
        c.mobile_ = true;
        BuildCollider(c);
        return;
    }
    ColliderGeometry g = BodyGeometry(c, c.body_ ? &c.body_->transform() : nullptr);
    if (g == c.builtGeometry_) return;
    c.builtGeometry_ = g;
    c.refusals_.Check(FitGeometry(g), PhysicsRefusals::Shape, TypeName(c), &c, kBadOutline);
    ShapeChanged(c.fixture_->GetBody());
    // Reshaping in place keeps the contacts (and their warm start); only the proxies need a refresh.
    WriteShape(*c.fixture_->GetShape(), c.kind(), g);
    WakeTouching(*c.fixture_->GetBody());
    if (c.body_) {
        MarkProxiesDirty(*c.body_);
    } else {
        RefreshProxies(*c.ownBody_);
    }
}

void PhysicsWorld::ShapeChanged(const b2Body* body) {
    // Kinematic bodies overlap static and kinematic colliders only (Box2D finds the rest).
    if (!body || body->GetType() != b2_dynamicBody) ++shapeEpoch_;
}

void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
    ApplyMassData(rb);
    if (rb.body_->GetType() == b2_dynamicBody) rb.body_->SetAwake(true);
}

void PhysicsWorld::ApplyMassData(Rigidbody2D& rb) {
    b2Body* b = rb.body_;
    rb.massDirty_ = false;
    rb.appliedMass_ = rb.mass;
    if (b->GetType() != b2_dynamicBody) return;
    // Box2D finds the centre of mass from the outlines; the designer's mass replaces its total.
    b->ResetMassData();
    b2MassData md;
    b->GetMassData(&md);
    const bool massOk =
        rb.refusals_.Check(Finite(rb.mass), PhysicsRefusals::Mass, "Rigidbody2D", &rb, "a non-finite mass");
    float m = massOk ? std::clamp(rb.mass.get(), 1e-4f, 1e6f) : 1.0f;
    float cc = b2Dot(md.center, md.center);
    float central = md.I - md.mass * cc;
    float ratio = md.mass > 0 ? m / md.mass : 1.0f;
    md.I = std::max(central * ratio, 0.0f) + m * cc;
    md.mass = m;
    b->SetMassData(&md);
}

void PhysicsWorld::RefreshProxies(b2Body& body) {
    ShapeChanged(&body);
    ForgetRaysFor(rays_, body, ground_);
    body.SetTransform(body.GetPosition(), body.GetAngle());
}

// ---- synchronisation -----------------------------------------------------------------------------

bool PhysicsWorld::ParkedFieldsChanged(const Rigidbody2D& rb) const {
    const Rigidbody2D::Parked& p = rb.parkedState_;
    return rb.isKinematic != p.kinematic || rb.gravityScale != p.gravityScale ||
           (rb.sleepMode != RigidbodySleepMode2D::NeverSleep) != p.sleepAllowed ||
           rb.freezeRotation != p.fixedRotation || rb.continuousCollision != p.bullet ||
           rb.mass != rb.appliedMass_;
}

void PhysicsWorld::SyncBody(Rigidbody2D& rb, bool fields, bool transforms) {
    if (rb.parked_) {
        // Back into the simulation only when something it was built from changed. A transform
        // written with the pose it already has (game code may do that every frame) changes nothing
        // in the simulation either.
        bool changed = fields && ParkedFieldsChanged(rb);
        if (!changed && transforms) {
            const uint64_t stamp = ChainStamp(rb.transform_, nullptr);
            if (stamp != rb.stamp_) {
                const Transform& t = *rb.transform_;
                const Vec3 p = t.position(), s = t.lossyScale();
                changed = Vec2{p.x, p.y} != rb.lastPosition_ || t.rotation() != rb.lastAngle_ ||
                          Vec2{s.x, s.y} != rb.scale_;
                if (!changed) rb.stamp_ = stamp;
            }
        }
        if (!changed) return;
        Unpark(rb);
    }
    b2Body* b = rb.body_;
    if (!b) return;
    if (fields) {
        b2BodyType type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
        if (b->GetType() != type) {
            rays_.ForgetMoving();
            b->SetType(type);
            kinematicStale_ = true;
            ++shapeEpoch_;
            MarkMassDirty(rb);
        }
        if (b->GetGravityScale() != rb.gravityScale &&
            rb.refusals_.Check(Finite(rb.gravityScale), PhysicsRefusals::Settings, "Rigidbody2D", &rb,
                               "a non-finite gravity scale")) {
            b->SetGravityScale(rb.gravityScale);
            b->SetAwake(true);
        }
        const bool maySleep = rb.sleepMode != RigidbodySleepMode2D::NeverSleep;
        if (b->IsSleepingAllowed() != maySleep) b->SetSleepingAllowed(maySleep);
        if (b->IsFixedRotation() != rb.freezeRotation) {
            b->SetFixedRotation(rb.freezeRotation);
            MarkMassDirty(rb);
        }
        if (b->IsBullet() != rb.continuousCollision) b->SetBullet(rb.continuousCollision);
        if (rb.mass != rb.appliedMass_) MarkMassDirty(rb);
    }
    if (transforms) {
        Transform& t = *rb.transform_;
        uint64_t stamp = ChainStamp(&t, nullptr);
        if (stamp == rb.stamp_) return;
        rb.stamp_ = stamp;
        Vec3 p3 = t.position();
        Vec2 p{p3.x, p3.y};
        float angle = t.rotation();
        if (!rb.refusals_.Check(Finite(p) && Finite(angle), PhysicsRefusals::Pose, "Rigidbody2D", &rb,
                                kBadPose)) {
            // The object stays where the physics has it.
            if (!Finite(p)) {
                p = rb.lastPosition_;
                t.SetPosition({p.x, p.y, Finite(p3.z) ? p3.z : 0.0f});
            }
            if (!Finite(angle)) {
                angle = rb.lastAngle_;
                t.SetRotation(angle);
            }
            rb.stamp_ = ChainStamp(&t, nullptr);
        }
        if (p != rb.lastPosition_ || angle != rb.lastAngle_) {
            // (A kinematic body's own moves are followed by the overlap pass itself.)
            rays_.ForgetMoving();
            b->SetTransform(ToB2(p), angle * kDeg2Rad);
            WakeTouching(*b);
            rb.lastPosition_ = p;
            rb.lastAngle_ = angle;
        }
        Vec3 s = t.lossyScale();
        if (Vec2{s.x, s.y} != rb.scale_) {
            rb.scale_ = {s.x, s.y};
            ++rb.scaleEpoch_;  // attached colliders re-check their outlines
        }
    }
}

void PhysicsWorld::SyncCollider(Collider2D& c, bool fields, bool transforms) {
    if (!c.fixture_) {
        // Parked (or on a parked body): back into the simulation only when something it was built
        // from changed.
        const bool onParked = c.body_ && c.body_->parked_;
        if (!onParked && !c.parkedStatic_) return;
        const uint64_t stamp =
            onParked ? ChainStamp(c.transform_, c.body_->transform_) ^ EpochMix(c.body_->scaleEpoch_)
                     : ChainStamp(c.transform_, nullptr);
        bool changed = fields && !(InputsOf(c) == c.built_);
        if (!changed && transforms && stamp != c.stamp_) {
            // Moved to where it was (or its chain rewritten with the same values): nothing changes.
            const ColliderGeometry g = onParked ? BodyGeometry(c, c.body_->transform_) : WorldGeometry(c);
            changed = !(g == c.builtGeometry_) || (onParked && ResolveBody(c) != c.body_);
            if (!changed) c.stamp_ = stamp;
        }
        if (!changed) return;
        if (onParked)
            Unpark(*c.body_);
        else
            Unpark(c);
        if (!c.fixture_) return;
    }
    if (fields) {
        Collider2D::BuiltInputs in = InputsOf(c);
        if (!(in == c.built_)) {
            if (in.isTrigger != c.built_.isTrigger) {
                // A new fixture: the solid pairs end and trigger pairs begin (or the other way).
                BuildCollider(c);
                return;
            }
            const bool frictionOk = Finite(in.friction) && in.friction >= 0;
            c.refusals_.Check(frictionOk && Finite(in.bounciness), PhysicsRefusals::Settings, TypeName(c), &c,
                              "a negative or non-finite friction or bounciness");
            if (in.friction != c.built_.friction && frictionOk) c.fixture_->SetFriction(in.friction);
            if (in.bounciness != c.built_.bounciness && Finite(in.bounciness))
                c.fixture_->SetRestitution(in.bounciness);
            c.built_ = in;
            UpdateGeometry(c);
        }
    }
    if (!transforms) return;
    const Transform& t = *c.transform_;
    uint64_t stamp = c.body_ ? ChainStamp(&t, c.body_->transform_) ^ EpochMix(c.body_->scaleEpoch_)
                             : ChainStamp(&t, nullptr);
    if (stamp == c.stamp_) return;
    c.stamp_ = stamp;
    if (ResolveBody(c) != c.body_) {  // reparented under another body, or out from under one
        BuildCollider(c);
        return;
    }
    UpdateGeometry(c);
    if (!c.body_ && c.ownBody_) {
        Vec3 p = t.position();
        float degrees = t.rotation();
        if (!c.refusals_.Check(Finite(p.xy()) && Finite(degrees), PhysicsRefusals::Pose, TypeName(c), &c,
                               kBadPose))
            return;
        b2Vec2 pos = ToB2({p.x, p.y});
        float angle = degrees * kDeg2Rad;
        if (pos != c.ownBody_->GetPosition() || angle != c.ownBody_->GetAngle()) {
            rays_.ForgetMoving();
            c.ownBody_->SetTransform(pos, angle);
            WakeTouching(*c.ownBody_);
            ++shapeEpoch_;
        }
    }
}

void PhysicsWorld::BodyMoved(Rigidbody2D& rb) {
    if (writingBack_ || rb.moved_ || !rb.registered_) return;
    rb.moved_ = true;
    movedBodies_.push_back(&rb);
}

void PhysicsWorld::ColliderMoved(Collider2D& c) {
    if (writingBack_ || c.moved_ || !c.registered_) return;
    c.moved_ = true;
    movedColliders_.push_back(&c);
}

void PhysicsWorld::SyncFields() {
    // Designer fields are members that game code may write at any time. They count their changing
    // writes, so the bodies and the colliders are compared with what their Box2D side was built
    // from only after one; a field holding a NaN never equals what it was built from and keeps
    // them looked over.
    const uint64_t bodyWrites = RigidbodyFieldWrites();
    if (bodyWrites != bodyWrites_) {
        bool refused = false;
        for (Rigidbody2D* rb : bodies_) {
            SyncBody(*rb, true, false);
            refused = refused || !Finite(rb->gravityScale) || !Finite(rb->mass);
        }
        if (!refused) bodyWrites_ = bodyWrites;
    }
    const uint64_t writes = ColliderFieldWrites();
    if (writes == colliderWrites_) return;
    bool unequal = false;
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider2D& c = *colliders_[i];
        SyncCollider(c, true, false);
        unequal = unequal || !(c.built_ == c.built_);
    }
    if (!unequal) colliderWrites_ = writes;
}

void PhysicsWorld::SyncMoved() {
    // Bodies first: a body's new scale reaches the colliders on it (they are listed too).
    for (size_t i = 0; i < movedBodies_.size(); ++i) {
        Rigidbody2D& rb = *movedBodies_[i];
        rb.moved_ = false;
        SyncBody(rb, false, true);
    }
    movedBodies_.clear();
    for (size_t i = 0; i < movedColliders_.size(); ++i) {
        Collider2D& c = *movedColliders_[i];
        c.moved_ = false;
        SyncCollider(c, false, true);
    }
    movedColliders_.clear();
}

void PhysicsWorld::SyncAll(bool fields) {
    ProcessPending();
    if (fields) SyncFields();
    const bool moved = !movedBodies_.empty() || !movedColliders_.empty();
    if (moved) SyncMoved();
    ApplyChangedBodies();
}

void PhysicsWorld::SyncForQuery() {
    // Most queries come with nothing to bring over (the rabbit's probes one after another).
    if (pendingBodies_.empty() && pendingColliders_.empty() && movedBodies_.empty() &&
        movedColliders_.empty() && changedBodies_.empty())
        return;
    SyncAll(false);
}

void PhysicsWorld::SyncTransforms() {
    SyncAll(false);
}

Collider2D::BuiltInputs PhysicsWorld::InputsOf(const Collider2D& c) {
    Vec2 size = c.kind() == Collider2D::Kind::Box ? static_cast<const BoxCollider2D&>(c).size.get()
                                                  : Vec2{static_cast<const CircleCollider2D&>(c).radius, 0};
    return {c.isTrigger, c.offset, size, c.friction, c.bounciness};
}

void PhysicsWorld::PrepareBody(Rigidbody2D& rb) {
    ProcessPending();
    if (rb.parked_) Unpark(rb);  // a velocity or a force is coming
    if (!rb.body_) return;
    SyncBody(rb, true, false);
    if (rb.massDirty_) ApplyMass(rb);
}

// ---- the step ------------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    PullSprings();
    SyncAll(true);
    ParkAndUnpark(dt);
    // A body whose type changed (kinematic <-> dynamic) only had its proxies touched; Box2D would
    // create its contacts at the end of this step and report them one step late, so a rabbit that
    // starts to run inside a trigger would seem to leave it and enter again. Pair them up now.
    // (The contact manager is the world's own, non-const member; Box2D only hands out a const view.)
    const_cast<b2ContactManager&>(world_->GetContactManager()).FindNewContacts();
    rays_.ForgetMoving();
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    WriteBack();
    ++step_;
    KinematicOverlaps();
    contacts_.Collect(step_);
    contacts_.DispatchStep();
}

void PhysicsWorld::WriteBack() {
    // Only body transforms change here, and each is recorded as it goes: colliders under a body keep
    // stamps relative to it, and bodies under bodies simulate in world space on their own.
    // Box2D's own list holds only what is simulated: parked bodies did not move.
    writingBack_ = true;
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        Rigidbody2D* rb = BodyOf(b);
        if (!rb) continue;  // the ground and the static colliders' own bodies
        // A body asleep since its last write-back has not moved.
        const bool asleep = !b->IsAwake();
        if (asleep && rb->slept_) continue;
        rb->slept_ = asleep;
        Transform& t = *rb->transform_;
        bool moved = false;
        Vec2 p = FromB2(b->GetPosition());
        if (p != rb->lastPosition_) {
            Vec3 cur = t.position();
            t.SetPosition({p.x, p.y, cur.z});
            rb->lastPosition_ = p;
            moved = true;
        }
        if (!b->IsFixedRotation()) {
            float angle = b->GetAngle() * kRad2Deg;
            if (angle != rb->lastAngle_) {
                t.SetRotation(angle);
                rb->lastAngle_ = angle;
                moved = true;
            }
        }
        if (moved) rb->stamp_ = ChainStamp(&t, nullptr);
    }
    writingBack_ = false;
}

int PhysicsWorld::parkedBodyCount() const {
    return static_cast<int>(
        std::count_if(bodies_.begin(), bodies_.end(), [](const Rigidbody2D* rb) { return rb->parked_; }));
}

int PhysicsWorld::parkedColliderCount() const {
    return static_cast<int>(std::count_if(colliders_.begin(), colliders_.end(),
                                          [](const Collider2D* c) { return c->parkedStatic_; }));
}

int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (const Rigidbody2D* rb : bodies_) n += rb->body_ && rb->body_->IsAwake();
    return n;
}

namespace {
/// Finds what one kinematic fixture overlaps among static and kinematic fixtures.
class KinematicQuery final : public b2QueryCallback {
public:
    KinematicQuery(ContactEvents& contacts, uint32_t step, std::vector<PhysicsWorld::KinematicOverlap>& found)
        : contacts_(contacts), step_(step), found_(found) {}
    b2Fixture* self = nullptr;
    Rigidbody2D* from = nullptr;

    bool ReportFixture(b2Fixture* other) override {
        b2Body* sb = self->GetBody();
        b2Body* ob = other->GetBody();
        if (ob == sb || ob->GetType() == b2_dynamicBody) return true;  // Box2D reports those itself
        if (!self->IsSensor() && !other->IsSensor()) return true;      // no solid contacts here
        if (!b2TestOverlap(self->GetShape(), 0, other->GetShape(), 0, sb->GetTransform(), ob->GetTransform()))
            return true;
        contacts_.MarkOverlap(*ColliderOf(self), *ColliderOf(other), step_);
        found_.push_back({from, ColliderOf(self), ColliderOf(other)});
        return true;
    }

private:
    ContactEvents& contacts_;
    uint32_t step_;
    std::vector<PhysicsWorld::KinematicOverlap>& found_;
};
}  // namespace

void PhysicsWorld::KinematicOverlaps() {
    // While no fixture has come, gone or changed, the overlaps are those found last time but for
    // the kinematic bodies that moved: only those search the tree again, and the rest are marked
    // again as they were.
    bool all = shapeEpoch_ != overlapEpoch_;
    if (kinematicStale_) {
        // The kinematic bodies, in the order of all bodies, found again only after a body came,
        // went or changed its type.
        kinematic_.clear();
        for (Rigidbody2D* rb : bodies_)
            if (rb->body_ && rb->body_->GetType() == b2_kinematicBody) kinematic_.push_back(rb);
        kinematicStale_ = false;
        all = true;
    }
    int moved = 0;
    for (Rigidbody2D* rb : kinematic_) {
        b2Body* b = rb->body_;
        const Vec2 p = FromB2(b->GetPosition());
        const float angle = b->GetAngle();
        rb->overlapMoved_ = p != rb->overlapPosition_ || angle != rb->overlapAngle_;
        if (!rb->overlapMoved_) continue;
        ++moved;
        rb->overlapPosition_ = p;
        rb->overlapAngle_ = angle;
    }
    if (all) {
        overlaps_.clear();
        overlapEpoch_ = shapeEpoch_;
    } else if (moved > 0) {
        // What a moved body found, and what found it, goes: it is searched again below.
        std::erase_if(overlaps_, [](const KinematicOverlap& o) {
            return o.from->overlapMoved_ || (o.b->body_ && o.b->body_->overlapMoved_);
        });
    }
    for (const KinematicOverlap& o : overlaps_) contacts_.MarkOverlap(*o.a, *o.b, step_);
    if (!all && moved == 0) return;
    KinematicQuery query(contacts_, step_, overlaps_);
    for (Rigidbody2D* rb : kinematic_) {
        if (!all && !rb->overlapMoved_) continue;
        b2Body* b = rb->body_;
        query.from = rb;
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            query.self = f;
            world_->QueryAABB(&query, f->GetAABB(0));
        }
    }
    for (Rigidbody2D* rb : kinematic_) rb->overlapMoved_ = false;
}

// ---- springs and parking --------------------------------------------------------------------------

void PhysicsWorld::LinkSpring(SpringJoint2D& spring, Rigidbody2D& rb) {
    if (spring.linked_ == &rb) return;
    UnlinkSpring(spring);
    // At the end of the body's list: several springs on one body pull in the order they started.
    SpringJoint2D** link = &rb.springs_;
    while (*link) link = &(*link)->nextSpring_;
    *link = &spring;
    spring.linked_ = &rb;
    spring.nextSpring_ = nullptr;
}

void PhysicsWorld::UnlinkSpring(SpringJoint2D& spring) {
    if (!spring.linked_) return;
    SpringJoint2D** link = &spring.linked_->springs_;
    while (*link && *link != &spring) link = &(*link)->nextSpring_;
    if (*link) *link = spring.nextSpring_;
    spring.linked_ = nullptr;
    spring.nextSpring_ = nullptr;
}

void PhysicsWorld::UnlinkSprings(Rigidbody2D& rb) {
    while (rb.springs_) UnlinkSpring(*rb.springs_);
}

void PhysicsWorld::PullSprings() {
    // Springs act after the behaviours' fixed updates, on the bodies that are awake: a sleeping body
    // has settled, and pulling it (even by nothing) would keep it awake for ever. A body that waits
    // to be created is made first, as a pull on it would.
    ProcessPending();
    for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
        if (b->GetType() != b2_dynamicBody || !b->IsAwake()) continue;
        Rigidbody2D* rb = BodyOf(b);
        for (SpringJoint2D* s = rb ? rb->springs_ : nullptr; s;) {
            SpringJoint2D* next = s->nextSpring_;  // a pull's handlers could unlink it
            s->Pull();
            s = next;
        }
    }
}

namespace {
PhysicsWorld::Box ToBox(const b2AABB& a) {
    return {a.lowerBound.x, a.lowerBound.y, a.upperBound.x, a.upperBound.y};
}

PhysicsWorld::Box BoxOf(const b2Body& b, bool& any) {
    any = false;
    PhysicsWorld::Box box;
    for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
        const PhysicsWorld::Box a = ToBox(f->GetAABB(0));
        box = any ? PhysicsWorld::Box{std::min(box.minX, a.minX), std::min(box.minY, a.minY),
                                      std::max(box.maxX, a.maxX), std::max(box.maxY, a.maxY)}
                  : a;
        any = true;
    }
    return box;
}

b2AABB ToAABB(const PhysicsWorld::Box& b) {
    b2AABB a;
    a.lowerBound = {b.minX, b.minY};
    a.upperBound = {b.maxX, b.maxY};
    return a;
}

PhysicsWorld::Box Grown(PhysicsWorld::Box b, float by) {
    return {b.minX - by, b.minY - by, b.maxX + by, b.maxY + by};
}

// Spread over the steps by the turn each got when it joined the world, which the same content
// gives every time (an address would make the steps, and so the simulation, depend on the memory
// allocator and on what was loaded before).
bool Due(uint32_t step, uint32_t turn) {
    return (step + turn) % kParkCheckSteps == 0;
}
}  // namespace

void PhysicsWorld::ParkAndUnpark(float dt) {
    // Where each body may reach in this step: twice its travel, plus the reach. A body that may
    // turn sweeps its whole size as well.
    reach_.clear();
    holdsMoved_.clear();
    heldCount_ = 0;
    size_t awake = 0;  // the awake bodies' boxes come first
    for (int pass = 0; pass < 2; ++pass)
        for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
            if (b->GetType() == b2_staticBody || b->IsAwake() != (pass == 0)) continue;
            Rigidbody2D* rb = BodyOf(b);
            bool any = false;
            Box box = BoxOf(*b, any);
            if (!rb || !any) continue;
            float by = kReachMetres + 2.0f * b->GetLinearVelocity().Length() * dt;
            if (!b->IsFixedRotation()) by += std::max(box.maxX - box.minX, box.maxY - box.minY);
            if (pass == 1) {
                // A kinematic body at rest is set going by game code alone, which wakes it before it
                // moves: until then only what it overlaps must stay.
                if (b->GetType() == b2_kinematicBody) by = 0;
                reach_.push_back(Grown(box, by));
                continue;
            }
            const Box need = Grown(box, by);
            Box hold{rb->hold_[0], rb->hold_[1], rb->hold_[2], rb->hold_[3]};
            // Held only from the pass just before on: what it held may have parked while it slept
            // or was out of the world.
            const bool held = rb->holdStep_ + 1 == step_;
            rb->holdStep_ = step_;
            if (!held || need.minX < hold.minX || need.minY < hold.minY || need.maxX > hold.maxX ||
                need.maxY > hold.maxY) {
                hold = Grown(need, kHoldMetres);
                rb->hold_ = {hold.minX, hold.minY, hold.maxX, hold.maxY};
                holdsMoved_.push_back(reach_.size());
            }
            reach_.push_back(hold);
            ++awake;
        }
    // Whatever something awake may reach comes back; so do the static colliders near any body in
    // the simulation, asleep or not (a sleeper hit in this step may be flung into one). Those near
    // a sleeper stay while it is in the simulation (no static collider parks near one), so only
    // the bodies that came back since the last pass look around.
    if (parkedCount_ > 0)
        for (size_t i : holdsMoved_) UnparkAround(reach_[i], true, false, kParkedBodies | kParkedStatics);
    heldCount_ = awake;
    for (size_t i = 0; i < unparked_.size(); ++i) {
        Rigidbody2D& rb = *unparked_[i];
        if (!rb.body_) continue;  // parked again or gone since
        bool any = false;
        const Box box = BoxOf(*rb.body_, any);
        if (!any) continue;
        reach_.push_back(Grown(box, kReachMetres));
        UnparkAround(reach_.back(), true, false, kParkedStatics);
    }
    unparked_.clear();
    // Sleepers out of what is awake's reach leave the simulation, and static colliders out of every
    // body's reach (each looked at every few steps; all of them in the first step).
    if (!parking) return;
    const bool first = step_ == 0;
    for (b2Body* b = world_->GetBodyList(); b;) {
        b2Body* next = b->GetNext();
        Rigidbody2D* rb = BodyOf(b);
        if (rb && b->GetType() != b2_staticBody && !b->IsAwake() && Due(step_, rb->parkTurn_)) {
            bool any = false;
            Box box = BoxOf(*b, any);
            if (any && ParkableBody(*rb, box, awake)) Park(*rb, box);
        }
        b = next;
    }
    for (b2Fixture* f = ground_->GetFixtureList(); f;) {
        b2Fixture* next = f->GetNext();
        Collider2D* c = ColliderOf(f);
        if (first || Due(step_, c->parkTurn_)) {
            const Box box = ToBox(f->GetAABB(0));
            if (ParkableStatic(*c, box)) ParkStatic(*c, box);
        }
        f = next;
    }
}

bool PhysicsWorld::Held(const Box& box) const {
    // Nothing parks inside an awake body's hold box, and all in it was brought back when it was set,
    // so a query inside one has nothing to bring back (most rays start at the body casting them).
    // Queries come in runs from one body (the rabbit's probes): the box that held the last one first.
    const size_t n = std::min(heldCount_, reach_.size());
    auto holds = [&](size_t i) {
        const Box& h = reach_[i];
        return box.minX >= h.minX && box.minY >= h.minY && box.maxX <= h.maxX && box.maxY <= h.maxY;
    };
    if (lastHeld_ < n && holds(lastHeld_)) return true;
    for (size_t i = 0; i < n; ++i)
        if (holds(i)) {
            lastHeld_ = i;
            return true;
        }
    return false;
}

bool PhysicsWorld::Reached(const Box& box, size_t from, size_t to) const {
    const Box near = Grown(box, kParkSlackMetres);
    for (size_t i = from; i < to; ++i)
        if (reach_[i].Overlaps(near)) return true;
    return false;
}

bool PhysicsWorld::ParkableBody(const Rigidbody2D& rb, const Box& box, size_t awake) const {
    // Only a body whose pose is in its transform and whose every part is built and unchanged.
    if (!rb.slept_ || rb.pending_ || rb.moved_ || rb.changed_ || rb.massDirty_ || rb.proxiesDirty_)
        return false;
    const b2Body& b = *rb.body_;
    // Touching something, it would end a contact (and later begin it again) by leaving.
    for (const b2ContactEdge* e = b.GetContactList(); e; e = e->next)
        if (e->contact->IsTouching()) return false;
    for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
        const Collider2D* c = ColliderOf(const_cast<b2Fixture*>(f));
        if (!c || c->pending_ || c->moved_ || c->body_ != &rb) return false;
    }
    // A kinematic body's overlaps with static colliders are the world's own to keep.
    if (b.GetType() == b2_kinematicBody)
        for (const KinematicOverlap& o : overlaps_)
            if (o.from == &rb || o.b->body_ == &rb) return false;
    return !Reached(box, 0, awake);
}

bool PhysicsWorld::ParkableStatic(const Collider2D& c, const Box& box) const {
    // Nothing that moves or may be set moving is near it: it touches nothing and nothing it could
    // stop or report is near enough to reach it in one step.
    return !c.pending_ && !c.moved_ && !c.mobile_ && !c.body_ && !Reached(box, 0, reach_.size());
}

void PhysicsWorld::Park(Rigidbody2D& rb, const Box& box) {
    b2Body* b = rb.body_;
    Rigidbody2D::Parked& p = rb.parkedState_;
    p.position = {b->GetPosition().x, b->GetPosition().y};
    p.angle = b->GetAngle();
    p.gravityScale = b->GetGravityScale();
    p.sleepAllowed = b->IsSleepingAllowed();
    p.fixedRotation = b->IsFixedRotation();
    p.bullet = b->IsBullet();
    p.kinematic = b->GetType() == b2_kinematicBody;
    if (p.kinematic) kinematicStale_ = true;
    bool solid = false;
    // Listed last fixture first, so that rebuilding them in list order gives Box2D's order back.
    rb.parkedColliders_ = nullptr;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        Collider2D* c = ColliderOf(f);
        c->parkedFriction_ = f->GetFriction();
        c->parkedRestitution_ = f->GetRestitution();
        solid = solid || !f->IsSensor();
        c->fixture_ = nullptr;
        c->parkedNext_ = rb.parkedColliders_;
        rb.parkedColliders_ = c;
    }
    rb.velocityCache_ = FromB2(b->GetLinearVelocity());
    rb.angularVelocityCache_ = b->GetAngularVelocity() * kRad2Deg;
    rays_.ForgetMoving();
    world_->DestroyBody(b);  // its contacts end quietly: none of them touches
    rb.body_ = nullptr;
    rb.parked_ = true;
    p.solid = solid;
    p.proxy = parkedTree_->CreateProxy(ToAABB(box), &rb);
    ++parkedCount_;
}

void PhysicsWorld::ParkStatic(Collider2D& c, const Box& box) {
    c.parkedFriction_ = c.fixture_->GetFriction();
    c.parkedRestitution_ = c.fixture_->GetRestitution();
    const bool solid = !c.fixture_->IsSensor();
    // Not `DestroyFixture`: nothing rests on it or is woken by its going, and it comes back as it was.
    rays_.Forget();
    ground_->DestroyFixture(c.fixture_);
    c.fixture_ = nullptr;
    c.parkedStatic_ = true;
    c.parkedSolid_ = solid;
    c.parkedProxy_ =
        parkedTree_->CreateProxy(ToAABB(box), reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&c) | 1));
    ++parkedCount_;
}

void PhysicsWorld::EraseParked(int32_t proxy) {
    parkedTree_->DestroyProxy(proxy);
    --parkedCount_;
}

void PhysicsWorld::DropParked(Rigidbody2D& rb) {
    EraseParked(rb.parkedState_.proxy);
    for (Collider2D* c = rb.parkedColliders_; c;) {
        Collider2D* next = c->parkedNext_;
        c->parkedNext_ = nullptr;
        c = next;
    }
    rb.parkedColliders_ = nullptr;
    rb.parked_ = false;
}

void PhysicsWorld::DropParked(Collider2D& c) {
    EraseParked(c.parkedProxy_);
    c.parkedStatic_ = false;
}

b2Fixture* PhysicsWorld::Rebuild(Collider2D& c, b2Body& body) {
    // As it was built: its outline was refused, if at all, then.
    ColliderGeometry fitted = c.builtGeometry_;
    FitGeometry(fitted);
    return MakeFixture(c, body, fitted, c.built_.isTrigger, c.parkedFriction_, c.parkedRestitution_);
}

void PhysicsWorld::Unpark(Rigidbody2D& rb) {
    if (!rb.parked_) return;
    EraseParked(rb.parkedState_.proxy);
    Restore(rb);
}

void PhysicsWorld::Unpark(Collider2D& c) {
    if (!c.parkedStatic_) return;
    EraseParked(c.parkedProxy_);
    Restore(c);
}

void PhysicsWorld::Restore(Rigidbody2D& rb) {
    const Rigidbody2D::Parked& p = rb.parkedState_;
    b2BodyDef bd;
    bd.type = p.kinematic ? b2_kinematicBody : b2_dynamicBody;
    if (p.kinematic) kinematicStale_ = true;
    bd.position = {p.position.x, p.position.y};
    bd.angle = p.angle;
    bd.awake = false;
    bd.allowSleep = p.sleepAllowed;
    bd.fixedRotation = p.fixedRotation;
    bd.bullet = p.bullet;
    bd.gravityScale = p.gravityScale;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_->CreateBody(&bd);
    for (Collider2D* c = rb.parkedColliders_; c;) {
        Collider2D* next = c->parkedNext_;
        c->parkedNext_ = nullptr;
        rays_.ForgetMoving();
        c->fixture_ = Rebuild(*c, *rb.body_);
        c = next;
    }
    rb.parkedColliders_ = nullptr;
    rb.parked_ = false;
    ApplyMassData(rb);  // the same outlines and mass give the same mass data; it stays asleep
    rb.slept_ = true;
    if (unparked_.size() < unparked_.capacity()) unparked_.push_back(&rb);
}

void PhysicsWorld::Restore(Collider2D& c) {
    c.parkedStatic_ = false;
    rays_.Forget();
    c.fixture_ = Rebuild(c, *ground_);
}

namespace {
/// Collects what the parked tree holds in a box.
struct ParkedQuery {
    const b2DynamicTree& tree;
    std::vector<uintptr_t>& found;
    bool QueryCallback(int32_t proxy) {
        if (found.size() < found.capacity())
            found.push_back(reinterpret_cast<uintptr_t>(tree.GetUserData(proxy)));
        return true;
    }
};
}  // namespace

void PhysicsWorld::UnparkAround(const Box& box, bool triggers, bool wake, int kinds) {
    if (parkedCount_ == 0) return;
    // Found first, brought back after (the tree must not change while it is searched).
    unparking_.clear();
    ParkedQuery query{*parkedTree_, unparking_};
    parkedTree_->Query(&query, ToAABB(box));
    for (uintptr_t tagged : unparking_) {
        if (tagged & 1) {
            Collider2D& c = *reinterpret_cast<Collider2D*>(tagged & ~uintptr_t(1));
            if (!(kinds & kParkedStatics) || (!c.parkedSolid_ && !triggers)) continue;
            Unpark(c);
        } else {
            Rigidbody2D& rb = *reinterpret_cast<Rigidbody2D*>(tagged);
            if (!(kinds & kParkedBodies) || (!rb.parkedState_.solid && !triggers)) continue;
            Unpark(rb);
            if (wake) rb.body_->SetAwake(true);
        }
    }
}

// ---- queries -------------------------------------------------------------------------------------

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    // Box2D asserts on a ray it cannot measure; an infinite distance is fine (it is cut short).
    if (!refusals_.Check(Finite(origin) && Finite(direction) && !std::isnan(distance), PhysicsRefusals::Query,
                         "physics", nullptr, "a ray cast from a non-finite origin or direction"))
        return {};
    SyncForQuery();
    const PhysicsQueries::Ray ray = PhysicsQueries::MakeRay(origin, direction, distance);
    if (parkedCount_ > 0) {
        // What the ray could hit must be in the simulation (the same reach as the query's). A ray
        // inside the box prepared for it was brought back with the box: nothing parked since.
        const b2Vec2 a = ray.from, b = ray.to;
        const Box box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        if (!(primedTriggers_ == queriesHitTriggers && rays_.Covers(a, b)) && !Held(box))
            UnparkAround(box, queriesHitTriggers, false, kParkedBodies | kParkedStatics);
    }
    const RaycastHit2D hit =
        PhysicsQueries::Raycast(*world_, ray, layerMask, ignoreRaycastLayer_, queriesHitTriggers, &rays_);
#ifndef NDEBUG
    // A cast inside a prepared box must find what a search of its own finds: checked on every cast
    // in the debug builds (the sanitizer suite plays every recorded run).
    const RaycastHit2D alone = PhysicsQueries::Raycast(*world_, origin, direction, distance, layerMask,
                                                       ignoreRaycastLayer_, queriesHitTriggers);
    if (hit.collider != alone.collider || hit.fraction != alone.fraction || hit.normal != alone.normal) {
        Log::Error("physics: a ray cast in a prepared box found another hit than a search of its own");
        std::abort();
    }
#endif
    return hit;
}

void PhysicsWorld::PrepareRaycasts(Vec2 min, Vec2 max) {
    if (!Finite(min) || !Finite(max) || !(min.x <= max.x) || !(min.y <= max.y)) return;  // only a hint
    SyncForQuery();
    const b2Vec2 a = ToB2(min), b = ToB2(max);
    const Box box{a.x, a.y, b.x, b.y};
    // What a cast in the box could hit must be in the simulation before the box is gathered.
    if (parkedCount_ > 0 && !Held(box))
        UnparkAround(box, queriesHitTriggers, false, kParkedBodies | kParkedStatics);
    b2AABB aabb;
    aabb.lowerBound = a;
    aabb.upperBound = b;
    rays_.Prime(*world_, ground_, aabb);
    primedTriggers_ = queriesHitTriggers;
}

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, int layerMask, bool includeTriggers) {
    if (!refusals_.Check(Finite(point), PhysicsRefusals::Query, "physics", nullptr,
                         "a point query at a non-finite point"))
        return nullptr;
    SyncForQuery();
    if (parkedCount_ > 0) {
        const b2Vec2 p = ToB2(point);
        if (!Held({p.x, p.y, p.x, p.y}))
            UnparkAround({p.x, p.y, p.x, p.y}, includeTriggers, false, kParkedBodies | kParkedStatics);
    }
    return PhysicsQueries::TopAt(*world_, point, layerMask, ignoreRaycastLayer_, includeTriggers);
}

int PhysicsWorld::OverlapArea(Vec2 min, Vec2 max, std::span<Collider2D*> out, int layerMask,
                              bool includeTriggers) {
    if (!refusals_.Check(Finite(min) && Finite(max), PhysicsRefusals::Query, "physics", nullptr,
                         "an area query with a non-finite corner"))
        return 0;
    SyncForQuery();
    if (parkedCount_ > 0) {
        const b2Vec2 a = ToB2(min), b = ToB2(max);
        const Box box{a.x, a.y, b.x, b.y};
        if (!Held(box)) UnparkAround(box, includeTriggers, false, kParkedBodies | kParkedStatics);
    }
    return PhysicsQueries::InArea(*world_, min, max, out, layerMask, ignoreRaycastLayer_, includeTriggers);
}

// ---- pointer -------------------------------------------------------------------------------------

Collider2D* PhysicsWorld::PointerCollider(Vec2 point) {
    // Presses reach triggers too (a flag or a sign may be one); "Ignore Raycast" stays invisible.
    return OverlapPoint(point, Physics2D::AllLayers, true);
}

void PhysicsWorld::EarlyUpdate() {
    const Input& in = Input::Current();
    if (in.pointerPressed()) {
        Collider2D* c = PointerCollider(Physics2D::ScreenToWorld(in.pointerPosition()));
        pressed_ = c ? &c->gameObject() : nullptr;
        if (c) SendPointer(c->gameObject(), true);
    }
    if (in.pointerReleased()) {
        GameObject* g = pressed_.get();
        pressed_.reset();
        if (g) SendPointer(*g, false);
    }
}

void PhysicsWorld::SendPointer(GameObject& obj, bool down) {
    if (obj.behaviourCount() == 0) return;
    const auto& components = obj.components();
    size_t n = components.size();
    for (size_t i = 0; i < n && i < components.size(); ++i) {
        Behaviour* b = components[i]->AsBehaviour();
        if (!b || !b->receivesCallbacks() || b->destroyRequested()) continue;
        if (down)
            BehaviourCallbacks::MouseDown(*b);
        else
            BehaviourCallbacks::MouseUp(*b);
    }
}

}  // namespace engine
