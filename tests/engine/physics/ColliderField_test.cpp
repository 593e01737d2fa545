#include "engine/physics/ColliderField.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace physics_test;

namespace {
constexpr float kStep = engine::kFixedDeltaTime;

/// Where a downward ray from high above `x` meets something (its y), or NaN.
float SurfaceBelow(float x) {
    RaycastHit2D hit = Physics2D::Raycast({x, 1000}, {0, -1}, 2000);
    return hit ? hit.point.y : std::nanf("");
}

/// Writes one collider field from its Update on the frame given, as game code does.
class FieldWriter final : public Behaviour {
public:
    int frame = 0;
    std::function<void()> write;
    int frames = 0;

private:
    void Update() override {
        if (++frames == frame && write) write();
    }
};
}  // namespace

// A write counts only when it changes the value; every way a field is written goes through it.
TEST(ColliderFieldWrites, CountedWhenTheValueChanges) {
    ColliderField<float> f = 0.4f;
    const uint64_t before = ColliderFieldWrites();
    f = 0.4f;
    EXPECT_EQ(ColliderFieldWrites(), before);
    f = 0.5f;
    EXPECT_EQ(ColliderFieldWrites(), before + 1);
    ColliderField<float> g = 0.9f;
    f = g;  // copying one collider's field into another's (Instantiate)
    EXPECT_EQ(ColliderFieldWrites(), before + 2);
    EXPECT_FLOAT_EQ(f, 0.9f);

    ColliderField<float> zero = 0.0f;
    zero = -0.0f;  // equal, so not counted, but kept as written
    EXPECT_TRUE(std::signbit(zero.get()));

    ColliderField<Vec2> offset = Vec2{1, 2};
    offset = Vec2{1, 3};
    EXPECT_EQ(ColliderFieldWrites(), before + 3);
    EXPECT_FLOAT_EQ(offset->y, 3.0f);

    ColliderField<float> nan = std::nanf("");
    nan = std::nanf("");  // NaN never equals itself: counted
    EXPECT_EQ(ColliderFieldWrites(), before + 4);
}

// Long after the last write, when the world no longer looks the fields over, a field written by
// game code still reaches the simulation with the next step, and not before it.
TEST(ColliderFieldWrites, AWriteAfterQuietStepsTakesEffectAtTheNextStep) {
    Engine e;
    BoxCollider2D* platform = Box("platform", {0, 0}, {36, 18});
    auto* disc = MakeObject("disc", {100, 0})->AddComponent<CircleCollider2D>();
    disc->radius = 10;
    BoxCollider2D* lid = Box("lid", {200, 0}, {20, 20});
    e.RunFor(1.0f, kStep);
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 9.0f);
    EXPECT_NEAR(SurfaceBelow(100), 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(SurfaceBelow(200), 10.0f);

    platform->size = Vec2{36, 30};
    platform->offset = Vec2{0, 5};
    disc->radius = 20;
    lid->isTrigger = true;
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 9.0f);  // queries before the step still see the old fields
    e.RunFrame(kStep);
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 20.0f);
    EXPECT_NEAR(SurfaceBelow(100), 20.0f, 1e-3f);
    EXPECT_TRUE(std::isnan(SurfaceBelow(200)));  // ray casts do not see triggers

    e.RunFor(1.0f, kStep);
    lid->isTrigger = false;  // and back again, after more quiet steps
    e.RunFrame(kStep);
    EXPECT_FLOAT_EQ(SurfaceBelow(200), 10.0f);
}

// Friction and bounciness written from a behaviour's Update act on the contacts made from the
// following step on.
TEST(ColliderFieldWrites, FrictionAndBouncinessWrittenByABehaviour) {
    Engine e;
    BoxCollider2D* floor = Box("floor", {0, 0}, {4000, 18});
    floor->friction = 0;
    Rigidbody2D* slider = BoxBody("slider", {0, 17});
    Rigidbody2D* ball = BoxBody("ball", {1000, 17});
    // Lifts both a little and lets them land again: a new contact with the floor each time.
    // Returns how high the ball rose after its landing.
    auto drop = [&] {
        slider->transform().SetPosition({slider->position().x, 40, 0});
        slider->SetVelocity({50, 0});
        ball->transform().SetPosition({1000, 40, 0});
        ball->SetVelocity({0, -100});
        bool landed = false;
        float highest = 0;
        for (int i = 0; i < 30; ++i) {
            e.RunFrame(kStep);
            landed = landed || ball->velocity().y > -1;  // the floor stopped its fall
            if (landed) highest = std::max(highest, ball->position().y);
        }
        return highest;
    };
    e.RunFor(1.0f, kStep);
    EXPECT_LT(drop(), 18.0f);                        // landed and stayed
    EXPECT_NEAR(slider->velocity().x, 50.0f, 0.5f);  // nothing holds it back

    auto* writer = MakeObject("writer", {0, 0})->AddComponent<FieldWriter>();
    writer->frame = 1;
    writer->write = [&] {
        floor->friction = 1;
        floor->bounciness = 1;
    };
    e.RunFrame(kStep);
    e.RunFrame(kStep);
    ASSERT_EQ(writer->frames, 2);
    EXPECT_GT(drop(), 25.0f);                // it bounces off the floor now
    EXPECT_LT(slider->velocity().x, 25.0f);  // and friction slows the slider
}
