#include "engine/physics/SpringJoint2D.h"

#include <algorithm>
#include <numbers>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

void SpringJoint2D::Start() {
    body_ = GetComponent<Rigidbody2D>();
    anchor_ = transform().position().xy();
}

void SpringJoint2D::FixedUpdate() {
    Rigidbody2D* body = body_.get();
    // A sleeping body has settled; pulling it (even by nothing) would keep it awake for ever.
    if (!body || body->isKinematic || body->IsSleeping()) return;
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
