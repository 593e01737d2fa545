#include "engine/physics/Rigidbody2D.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace physics_test;

namespace {
constexpr float kStep = engine::kFixedDeltaTime;
Vec2 Pos(const Component& c) {
    Vec3 p = c.transform().position();
    return {p.x, p.y};
}
}  // namespace

TEST(Rigidbody2DGravity, OneStepFollowsProjectGravityTimesScale) {
    Engine e;
    Rigidbody2D* rb = BoxBody("rabbit", {0, 100});
    e.RunFrame(kStep);
    // Semi-implicit Euler: v = g * scale * dt, then x += v * dt.
    EXPECT_NEAR(rb->velocity().y, -9.81f * 80 * kStep, 1e-3f);
    EXPECT_NEAR(Pos(*rb).y, 100 - 9.81f * 80 * kStep * kStep, 1e-3f);
    EXPECT_EQ(Pos(*rb).x, 0.0f);
}

TEST(Rigidbody2DGravity, BodyFallsOntoFloorAndRests) {
    Engine e;
    Box("floor", {0, 0}, {400, 18});  // top at y = 9
    Rigidbody2D* rb = BoxBody("rabbit", {0, 60});
    e.RunFor(2.0f, kStep);
    float restY = Pos(*rb).y;
    EXPECT_GT(restY, 9.0f + 8.0f);         // never sinks into the floor
    EXPECT_LT(restY, 9.0f + 8.0f + 0.5f);  // only Box2D's skin apart
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.5f);
    e.RunFor(1.0f, kStep);
    EXPECT_NEAR(Pos(*rb).y, restY, 0.01f);  // at rest, not drifting
    EXPECT_EQ(rb->position(), Pos(*rb));    // transform and body agree
}

TEST(Rigidbody2DGravity, RestingBodyNoticesItsSupportChanging) {
    Engine e;
    BoxCollider2D* sand = Box("sand", {0, 0}, {36, 18});
    Rigidbody2D* rb = BoxBody("rabbit", {0, 30});
    e.RunFor(2.0f, kStep);  // long enough to have fallen asleep in a world that lets bodies sleep
    float restY = Pos(*rb).y;
    sand->transform().SetPosition({0, 9, 0});  // a platform rising under it lifts it
    e.RunFor(0.5f, kStep);
    EXPECT_NEAR(Pos(*rb).y, restY + 9, 0.5f);
    sand->gameObject().SetActive(false);  // and a tile crumbling away drops it
    e.RunFor(0.5f, kStep);
    EXPECT_LT(Pos(*rb).y, restY - 50);
}

TEST(Rigidbody2DKinematic, DoesNotFallAndIsNotPushed) {
    Engine e;
    Rigidbody2D* wall = BoxBody("wall", {0, 0}, {18, 90});
    wall->isKinematic = true;
    Rigidbody2D* ball = BoxBody("ball", {-60, 0}, {12, 12}, 0.0f);
    ball->mass = 1000;
    ball->SetVelocity({600, 0});
    e.RunFor(1.0f, kStep);
    EXPECT_EQ(Pos(*wall), (Vec2{0, 0}));
    EXPECT_EQ(wall->velocity(), (Vec2{0, 0}));
    EXPECT_LT(Pos(*ball).x, -9.0f);  // the heavy ball was stopped, not the wall moved

    wall->SetVelocity({30, 0});  // a kinematic body still moves by its own velocity
    e.RunFor(1.0f, kStep);
    EXPECT_NEAR(Pos(*wall).x, 30.0f, 1e-3f);
    EXPECT_EQ(Pos(*wall).y, 0.0f);
}

TEST(Rigidbody2DForces, ImpulseAndForceChangeVelocityByMass) {
    struct Case {
        ForceMode2D mode;
        float mass;
        float atOnce, afterOneStep, afterTwoSteps;
    };
    const Case cases[] = {
        {ForceMode2D::Impulse, 2.0f, 130.0f, 130.0f, 130.0f},              // dv = J / m, at once
        {ForceMode2D::Force, 2.0f, 0.0f, 130.0f * kStep, 130.0f * kStep},  // dv = F / m * dt, one step
        {ForceMode2D::Impulse, 0.5f, 520.0f, 520.0f, 520.0f},
    };
    for (const Case& c : cases) {
        Engine e;
        Rigidbody2D* rb = BoxBody("body", {0, 0}, {12, 16}, 0.0f);
        rb->mass = c.mass;
        e.RunFrame(kStep);
        rb->AddForce({0, 260}, c.mode);
        EXPECT_NEAR(rb->velocity().y, c.atOnce, 1e-3f) << c.mass;
        e.RunFrame(kStep);
        EXPECT_NEAR(rb->velocity().y, c.afterOneStep, 1e-3f) << c.mass;
        e.RunFrame(kStep);  // a force lasts one step
        EXPECT_NEAR(rb->velocity().y, c.afterTwoSteps, 1e-3f) << c.mass;
    }
}

TEST(Rigidbody2DForces, KinematicIgnoresImpulsesUntilSwitchedBack) {
    Engine e;
    Rigidbody2D* rb = BoxBody("rabbit", {0, 0}, {12, 16}, 0.0f);
    rb->isKinematic = true;
    e.RunFrame(kStep);
    rb->AddForce({0, 260}, ForceMode2D::Impulse);
    EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));
    // The death leap: back to dynamic and an impulse in the same frame.
    rb->isKinematic = false;
    rb->AddForce({0, 260}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().y, 260.0f, 1e-3f);
}

TEST(Rigidbody2DSpeed, FastBodiesAreNotClampedAndDoNotTunnel) {
    // A free body at 1500 u/s moves 25 units per step (Box2D's limit is 32).
    {
        Engine e;
        Rigidbody2D* rb = BoxBody("fast", {0, 0}, {12, 16}, 0.0f);
        rb->SetVelocity({1500, 0});
        e.RunFrame(kStep);
        EXPECT_NEAR(Pos(*rb).x, 1500 * kStep, 1e-3f);
    }
    // Dropping onto an 18-unit floor at 1500 u/s: it stops on top, with or without bullet mode.
    for (bool bullet : {false, true}) {
        Engine e;
        Box("floor", {0, 0}, {400, 18});
        Rigidbody2D* rb = BoxBody("fast", {0, 95}, {12, 16}, 0.0f);
        rb->continuousCollision = bullet;
        rb->SetVelocity({0, -1500});
        e.RunFor(0.5f, kStep);
        EXPECT_GT(Pos(*rb).y, 9.0f) << bullet;
    }
    // Two moving bodies: a bullet does not pass through a thin moving plate.
    for (bool bullet : {false, true}) {
        Engine e;
        Rigidbody2D* plate = BoxBody("plate", {0, 0}, {200, 4}, 0.0f);
        plate->mass = 1e6f;
        Rigidbody2D* rb = BoxBody("fast", {0, 40}, {4, 4}, 0.0f);
        rb->continuousCollision = bullet;
        rb->SetVelocity({0, -1500});
        e.RunFor(0.2f, kStep);
        if (bullet)
            EXPECT_GT(Pos(*rb).y, 0.0f);
        else
            EXPECT_LT(Pos(*rb).y, -2.0f);  // without it, 30 units per step skip the plate
    }
}

TEST(Rigidbody2DRotation, FrozenByDefaultWrittenBackWhenFree) {
    Engine e;
    Rigidbody2D* rb = BoxBody("barrel", {0, 0}, {12, 12}, 0.0f);
    rb->SetAngularVelocity(90);
    e.RunFor(1.0f, kStep);
    EXPECT_EQ(rb->transform().rotation(), 0.0f);
    EXPECT_EQ(rb->angularVelocity(), 0.0f);
    rb->freezeRotation = false;
    e.RunFrame(kStep);
    rb->SetAngularVelocity(90);
    e.RunFor(1.0f, kStep);
    EXPECT_NEAR(rb->transform().rotation(), 90.0f, 0.5f);
}

TEST(Rigidbody2DTransform, PositionsSetByGameCodeReachTheBody) {
    Engine e;
    Rigidbody2D* rb = BoxBody("rabbit", {0, 0}, {12, 16}, 0.0f);
    rb->SetVelocity({10, 0});
    e.RunFrame(kStep);
    rb->transform().SetPosition({500, 300, 5});
    Physics2D::SyncTransforms();
    EXPECT_EQ(rb->position(), (Vec2{500, 300}));
    e.RunFrame(kStep);
    EXPECT_NEAR(Pos(*rb).x, 500 + 10 * kStep, 1e-3f);  // moved on from the new place with its velocity
    EXPECT_EQ(Pos(*rb).y, 300.0f);
    EXPECT_EQ(rb->transform().position().z, 5.0f);  // depth is the game's, physics keeps it
}

TEST(Rigidbody2DLifecycle, InactiveBodyLeavesTheWorldAndKeepsItsVelocity) {
    Engine e;
    Rigidbody2D* rb = BoxBody("barrel", {0, 0}, {12, 12}, 0.0f);
    rb->SetVelocity({40, 0});
    e.RunFrame(kStep);
    PhysicsWorld& w = PhysicsWorld::Get();
    EXPECT_EQ(w.bodyCount(), 1);
    rb->gameObject().SetActive(false);
    EXPECT_EQ(w.bodyCount(), 0);
    EXPECT_EQ(w.colliderCount(), 0);
    Vec2 at = Pos(*rb);
    e.RunFor(0.5f, kStep);
    EXPECT_EQ(Pos(*rb), at);
    rb->AddForce({1000, 0}, ForceMode2D::Impulse);  // ignored while inactive
    rb->gameObject().SetActive(true);
    EXPECT_EQ(rb->velocity(), (Vec2{40, 0}));
    e.RunFrame(kStep);
    EXPECT_NEAR(Pos(*rb).x, at.x + 40 * kStep, 1e-3f);
}

namespace {
/// A scripted run: bodies of several kinds dropped on steps and walls, pushed at set frames.
uint64_t ScriptedRunHash() {
    Engine e;
    Box("floor", {0, 0}, {600, 18});
    Box("wallL", {-300, 100}, {18, 200});
    Box("wallR", {300, 100}, {18, 200});
    for (int i = 0; i < 6; ++i) Box("step" + std::to_string(i), {-200.0f + i * 80, 40.0f + i * 12}, {36, 18});
    std::vector<Rigidbody2D*> bodies;
    for (int i = 0; i < 24; ++i) {
        Rigidbody2D* rb = BoxBody("b" + std::to_string(i), {-250.0f + i * 21, 150.0f + (i % 5) * 23},
                                  {12, 16}, i % 3 == 0 ? 20.0f : 80.0f);
        if (i % 4 == 0) rb->gameObject().AddComponent<CircleCollider2D>()->radius = 5;
        rb->freezeRotation = i % 2 == 0;
        bodies.push_back(rb);
    }
    for (int frame = 0; frame < 600; ++frame) {
        if (frame % 50 == 0)
            for (size_t i = 0; i < bodies.size(); ++i)
                bodies[i]->AddForce({(i % 2 ? 1.0f : -1.0f) * 80.0f, 120.0f}, ForceMode2D::Impulse);
        e.RunFrame(1.0f / 60);
    }
    uint64_t h = 1469598103934665603ull;
    for (Rigidbody2D* rb : bodies) {
        Vec3 p = rb->transform().position();
        float r = rb->transform().rotation();
        for (float f : {p.x, p.y, r}) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    }
    return h;
}
}  // namespace

TEST(Rigidbody2DDeterminism, SameScriptSamePositions) {
    uint64_t first = ScriptedRunHash();
    EXPECT_EQ(first, ScriptedRunHash());
}
