/*
 * Gives game code one view of a body that is simulated (`body_` set), parked (its pose kept in
 * `parkedState_`) or neither. Reads ask the Box2D body when it exists and otherwise fall back on
 * kept values, converting units on the way. Velocity writes keep a strict order: refuse non-finite
 * input, store the cache, stop if unregistered, let the world prepare the body, then touch
 * `body_`.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
using namespace physics_units;

Rigidbody2D::~Rigidbody2D() {
    if (Transform* t = watched()) t->Unwatch(*this);
    PhysicsWorld::UnlinkSprings(*this);
}

void Rigidbody2D::OnTransformChanged() {
    if (world_) world_->BodyMoved(*this);
}

// A parked body has no `body_` to ask, so its flag answers alone; with neither, the result is
// false.
bool Rigidbody2D::IsSleeping() const {
    return parked_ || (body_ && !body_->IsAwake());
}

void Rigidbody2D::WakeUp() {
    if (parked_) world_->Unpark(*this);
    // Tested after `Unpark`, since `body_` is null while the body is parked.
    if (body_) body_->SetAwake(true);
}

void Rigidbody2D::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->RemoveBody(*this);
}

Vec2 Rigidbody2D::velocity() const {
    return body_ ? FromB2(body_->GetLinearVelocity()) : velocityCache_;
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (!refusals_.Check(PhysicsRefusals::Finite(v), PhysicsRefusals::Velocity, "Rigidbody2D", this,
                         "a non-finite velocity"))
        return;
    // Stored before the registration test, so a velocity set while inactive is kept.
    velocityCache_ = v;
    if (!registered_) return;
    world_->PrepareBody(*this);
    if (body_) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocityCache_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (freezeRotation) return;  // Box2D would still turn a body of infinite inertia that is told to
    if (!refusals_.Check(PhysicsRefusals::Finite(degreesPerSecond), PhysicsRefusals::AngularVelocity,
                         "Rigidbody2D", this, "a non-finite angular velocity"))
        return;
    // The cache holds degrees, Box2D radians: 180 is stored as 180 and passed on as about 3.14.
    angularVelocityCache_ = degreesPerSecond;
    if (!registered_) return;
    world_->PrepareBody(*this);
    if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
    if (!refusals_.Check(PhysicsRefusals::Finite(force), PhysicsRefusals::Force, "Rigidbody2D", this,
                         "a non-finite force"))
        return;
    // Unlike a velocity, a force has no cache: one applied now is dropped.
    if (!registered_) return;
    world_->PrepareBody(*this);  // a kinematic switch made just before must count
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    // Passing true wakes the body; Box2D ignores pushes on a sleeping one otherwise.
    if (mode == ForceMode2D::Impulse)
        body_->ApplyLinearImpulseToCenter(ToB2(force), true);
    else
        body_->ApplyForceToCenter(ToB2(force), true);
}

Vec2 Rigidbody2D::position() const {
    if (body_) return FromB2(body_->GetPosition());
    // The parked pose is in metres and needs converting; the transform's below is already in world
    // units.
    if (parked_) return FromB2({parkedState_.position.x, parkedState_.position.y});
    Vec3 p = transform().position();
    return {p.x, p.y};
}

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
    t.field("mass", &Rigidbody2D::mass)
        .field("gravityScale", &Rigidbody2D::gravityScale)
        .field("isKinematic", &Rigidbody2D::isKinematic)
        .field("freezeRotation", &Rigidbody2D::freezeRotation)
        .field("continuousCollision", &Rigidbody2D::continuousCollision)
        .field("sleepMode", &Rigidbody2D::sleepMode);
}

}  // namespace engine
