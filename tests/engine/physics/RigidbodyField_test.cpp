#include "engine/physics/RigidbodyField.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace physics_test;

namespace {
constexpr float kStep = engine::kFixedDeltaTime;
}  // namespace

// A write counts only when it changes the value (a NaN never equals itself: counted).
TEST(RigidbodyFieldWrites, CountedWhenTheValueChanges) {
    RigidbodyField<float> g = 80.0f;
    const uint64_t before = RigidbodyFieldWrites();
    g = 80.0f;
    EXPECT_EQ(RigidbodyFieldWrites(), before);
    g = 0.0f;
    EXPECT_EQ(RigidbodyFieldWrites(), before + 1);
    RigidbodyField<bool> kinematic = false;
    kinematic = true;
    RigidbodyField<RigidbodySleepMode2D> mode = RigidbodySleepMode2D::StartAwake;
    mode = RigidbodySleepMode2D::NeverSleep;
    EXPECT_EQ(RigidbodyFieldWrites(), before + 3);
    EXPECT_TRUE(kinematic);
    EXPECT_EQ(mode, RigidbodySleepMode2D::NeverSleep);
    g = std::nanf("");
    g = std::nanf("");
    EXPECT_EQ(RigidbodyFieldWrites(), before + 5);
}

// Long after the last write, when the world no longer compares the bodies with their fields, a
// field written between steps reaches the simulation with the next step, and a write back after
// more quiet steps does too.
TEST(RigidbodyFieldWrites, AFieldWrittenBetweenQuietStepsActsAtTheNextStep) {
    Engine e;
    Box("floor", {0, 0}, {4000, 18});
    Rigidbody2D* rester = BoxBody("rester", {0, 17});                   // comes to rest and sleeps
    Rigidbody2D* faller = BoxBody("faller", {500, 5000}, {12, 16}, 1);  // falls slowly all along
    e.RunFor(2.0f, kStep);
    ASSERT_TRUE(rester->IsSleeping());
    // The change of the faller's vertical speed over the next step.
    auto nextStep = [&] {
        const float v0 = faller->velocity().y;
        e.RunFrame(kStep);
        return faller->velocity().y - v0;
    };
    const float g = PhysicsWorld::Get().gravity().y * kStep;
    EXPECT_NEAR(nextStep(), g, 1e-3f);

    faller->gravityScale = 50.0f;
    EXPECT_NEAR(nextStep(), 50 * g, 1e-2f);
    e.RunFor(1.0f, kStep);
    faller->gravityScale = 1.0f;
    EXPECT_NEAR(nextStep(), g, 1e-3f);
    e.RunFor(1.0f, kStep);
    faller->isKinematic = true;  // no gravity from the next step on
    EXPECT_EQ(nextStep(), 0.0f);
    e.RunFor(1.0f, kStep);
    faller->isKinematic = false;
    EXPECT_NEAR(nextStep(), g, 1e-3f);

    rester->sleepMode = RigidbodySleepMode2D::NeverSleep;  // woken, and kept awake
    EXPECT_TRUE(rester->IsSleeping());
    e.RunFrame(kStep);
    EXPECT_FALSE(rester->IsSleeping());
    e.RunFor(2.0f, kStep);
    EXPECT_FALSE(rester->IsSleeping());
    rester->sleepMode = RigidbodySleepMode2D::StartAwake;
    e.RunFor(2.0f, kStep);
    EXPECT_TRUE(rester->IsSleeping());
}
