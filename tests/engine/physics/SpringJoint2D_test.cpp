#include "engine/physics/SpringJoint2D.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTestSupport.h"

using namespace engine;
using namespace physics_test;

namespace {
constexpr float kStep = engine::kFixedDeltaTime;
float Length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
}  // namespace

// A leaf knocked by the rabbit swings back to its place and comes to rest there; without the
// spring the same knock sends it away for good.
TEST(SpringJoint2D, AKnockedBodySwingsBackAndSettlesAtItsPlace) {
    Engine e;
    Rigidbody2D* leaf = BoxBody("leaf", {50, 30}, {4, 4}, 0.0f);
    leaf->mass = 0.05f;
    leaf->gameObject().AddComponent<SpringJoint2D>();
    Rigidbody2D* loose = BoxBody("loose", {150, 30}, {4, 4}, 0.0f);
    e.RunFrame(kStep);  // both started
    leaf->AddForce({0, 5}, ForceMode2D::Impulse);
    loose->AddForce({0, 5}, ForceMode2D::Impulse);

    float farthest = 0;
    for (int i = 0; i < 50; ++i) {
        e.RunFrame(kStep);
        farthest = std::max(farthest, Length(leaf->position() - Vec2{50, 30}));
    }
    EXPECT_GT(farthest, 3.0f);  // the knock did move it
    e.RunFor(4.0f, kStep);
    EXPECT_LT(Length(leaf->position() - Vec2{50, 30}), 0.2f);
    EXPECT_LT(Length(leaf->velocity()), 0.2f);
    EXPECT_GT(loose->position().y, 50.0f);  // 5 s at 5 units/s and still going
    EXPECT_NEAR(loose->velocity().y, 5.0f, 1e-3f);
}

// Under gravity the body hangs a little below its place (gravity / omega^2) and stays there.
TEST(SpringJoint2D, UnderGravityItHangsAtTheSpringsStretch) {
    Engine e;
    Rigidbody2D* rb = BoxBody("segment", {0, 100}, {3, 6}, 1.0f);
    auto* spring = rb->gameObject().AddComponent<SpringJoint2D>();
    spring->dampingRatio = 1.0f;
    e.RunFor(6.0f, kStep);
    const float omega = 2.0f * 3.14159265f * spring->frequency;
    EXPECT_NEAR(rb->position().y, 100.0f - 9.81f / (omega * omega), 0.05f);
    EXPECT_NEAR(rb->position().x, 0.0f, 1e-3f);
}
