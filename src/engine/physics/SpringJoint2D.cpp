#include "engine/physics/SpringJoint2D.h"

#include <algorithm>
#include <numbers>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

SpringJoint2D::~SpringJoint2D() {
    PhysicsWorld::UnlinkSpring(*this);
}

void SpringJoint2D::Start() {
    anchor_ = transform().position().xy();
    started_ = true;
    if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) PhysicsWorld::LinkSpring(*this, *body);
}

void SpringJoint2D::OnEnable() {
    // The body is the one found at the start; before that there is nothing to pull.
    if (started_)
        if (Rigidbody2D* body = GetComponent<Rigidbody2D>()) PhysicsWorld::LinkSpring(*this, *body);
}

void SpringJoint2D::OnDisable() {
    PhysicsWorld::UnlinkSpring(*this);
}

void SpringJoint2D::Pull() {
    // A sleeping body has settled; pulling it (even by nothing) would keep it awake for ever. The
    // world pulls only awake bodies.
    Rigidbody2D* body = linked_;
    if (!body || body->isKinematic) return;
    const float omega = 2.0f * std::numbers::pi_v<float> * std::max(frequency, 0.0f);
    const float mass = std::max(body->mass.get(), 1e-4f);
    const Vec2 offset = body->position() - anchor_;
    const Vec2 force =
        (offset * (-omega * omega) - body->velocity() * (2.0f * std::max(dampingRatio, 0.0f) * omega)) * mass;
    body->AddForce(force, ForceMode2D::Force);
}

void SpringJoint2D::Reflect(TypeBuilder<SpringJoint2D>& t) {
    t.field("frequency", &SpringJoint2D::frequency);
    t.field("dampingRatio", &SpringJoint2D::dampingRatio);
}

}  // namespace engine
