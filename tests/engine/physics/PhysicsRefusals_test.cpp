/*
 * Hands the physics NaN, infinite and otherwise unusable values and checks that they are refused
 * with a logged error while the bodies keep finite state. The first test plays each row of a table
 * in a world of its own, repeating the bad value on every frame. The second follows two bodies
 * call by call to pin down which value survives a refusal and when another message is due.
 */
#include "engine/physics/PhysicsRefusals.h"

#include <cmath>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTestSupport.h"

using namespace engine;
using namespace physics_test;

namespace {
constexpr float kStep = 0.02f;
}  // namespace

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// std::isfinite turns down NaN and both infinities; a test such as x == x would catch NaN alone.
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// A rabbit-sized body running along a floor (friction matters there), a wheel that may turn, and
// what game code does to them: each case hands the physics one value Box2D cannot take, again
// on every frame.
struct BadValue {
    const char* what;
    std::function<void(Rigidbody2D& rabbit, BoxCollider2D& floor, Rigidbody2D& wheel)> apply;
};

const BadValue kBadValues[] = {
    {"NaN velocity",
     [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) {
         // Comes after the test has set a good velocity in the same frame, and the body has to
         // stay finite in spite of it.
         r.SetVelocity({kNaN, 0});
     }},
    {"infinite velocity",
     [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) {
         r.SetVelocity({0, -kInf});
     }},
    {"infinite force",
     [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) {
         r.AddForce({kInf, 0});
     }},
    {"NaN impulse",
     [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) {
         r.AddForce({0, kNaN}, ForceMode2D::Impulse);
     }},
    {"NaN angular velocity",
     [](Rigidbody2D&, BoxCollider2D&, Rigidbody2D& w) { w.SetAngularVelocity(kNaN); }},
    {"NaN position",
     [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) {
         r.transform().SetPosition({kNaN, 30, 0});
     }},
    {"infinite rotation",
     [](Rigidbody2D&, BoxCollider2D&, Rigidbody2D& w) { w.transform().SetRotation(kInf); }},
    {"NaN gravity scale", [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) { r.gravityScale = kNaN; }},
    {"NaN mass", [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) { r.mass = kNaN; }},
    {"NaN collider size",
     [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) {
         r.GetComponent<BoxCollider2D>()->size = {kNaN, 16};
     }},
    {"infinite collider offset",
     [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) {
         r.GetComponent<BoxCollider2D>()->offset = {kInf, 0};
     }},
    {"NaN radius",
     [](Rigidbody2D&, BoxCollider2D&, Rigidbody2D& w) { w.GetComponent<CircleCollider2D>()->radius = kNaN; }},
    {"scale past the world",
     [](Rigidbody2D& r, BoxCollider2D&, Rigidbody2D&) {
         // 1e20 is finite, so a check for NaN and infinity would let it pass; yet an area from two
         // such sides, 1e40, is beyond the float maximum of about 3.4e38.
         r.transform().SetLocalScale({1e20f, 1e20f, 1});
     }},
    {"negative floor friction", [](Rigidbody2D&, BoxCollider2D& f, Rigidbody2D&) { f.friction = -1; }},
    {"NaN static position",
     [](Rigidbody2D&, BoxCollider2D& f, Rigidbody2D&) {
         f.transform().SetPosition({0, kNaN, 0});
     }},
    {"NaN gravity",
     [](Rigidbody2D&, BoxCollider2D&, Rigidbody2D&) {
         Physics2D::SetGravity({0, kNaN});
     }},
    {"ray cast from NaN",
     [](Rigidbody2D&, BoxCollider2D&, Rigidbody2D&) {
         EXPECT_FALSE(Physics2D::Raycast({kNaN, 0}, {0, -1}, 10));
     }},
    {"point query at infinity",
     [](Rigidbody2D&, BoxCollider2D&, Rigidbody2D&) {
         EXPECT_EQ(Physics2D::OverlapPoint({kInf, 0}), nullptr);
     }},
};
}  // namespace

TEST(PhysicsRefusals, ValuesBox2DCannotTakeAreRefusedWithOneErrorAndTheBodiesStayFinite) {
    for (const BadValue& bad : kBadValues) {
        SCOPED_TRACE(bad.what);
        Engine e;
        BoxCollider2D* floor = Box("floor", {0, 0}, {4000, 18});
        // The floor's top is at 9 and the rabbit's underside at 18 - 8 = 10, so it settles after a
        // drop of one unit.
        Rigidbody2D* rabbit = BoxBody("rabbit", {0, 18});
        Rigidbody2D* wheel = MakeObject("wheel", {60, 40})->AddComponent<Rigidbody2D>();
        wheel->freezeRotation = false;
        wheel->gameObject().AddComponent<CircleCollider2D>()->radius = 6;
        e.RunFor(0.5f, kStep);  // the rabbit stands on the floor
        // Capturing starts after the settling run, so the count below covers just the frames with
        // the bad value.
        LogCapture log;
        for (int frame = 0; frame < 30; ++frame) {
            // Feeds the body's own y speed back in, so gravity keeps acting; were that speed ever
            // NaN, the test itself would pass it on.
            rabbit->SetVelocity({90, rabbit->velocity().y});  // it runs, as the game's rabbit does
            bad.apply(*rabbit, *floor, *wheel);
            e.RunFrame(kStep);
            ASSERT_TRUE(Finite(rabbit->position()) && Finite(rabbit->velocity()))
                << "frame " << frame << ": " << rabbit->position().x << ", " << rabbit->velocity().x;
            ASSERT_TRUE(Finite(wheel->position()) && std::isfinite(wheel->angularVelocity()));
        }
        // Said once, not once a frame.
        ASSERT_EQ(log.lines().size(), 1u) << log.lines()[1].text;
        EXPECT_EQ(log.lines()[0].level, engine::Log::Level::Error);
        EXPECT_NE(log.lines()[0].text.find("refused"), std::string::npos) << log.lines()[0].text;
        // The rabbit's object stays where the physics has it.
        EXPECT_TRUE(Finite(rabbit->transform().position().xy()));
        // Exact equality also rules out NaN, which equals nothing, and shows that a refused
        // position written to the transform does not stay there.
        EXPECT_EQ(rabbit->position(), rabbit->transform().position().xy());
    }
}

TEST(PhysicsRefusals, EachKindOfValueIsSaidOncePerComponentAndGoodValuesAreStillTaken) {
    Engine e;
    // Gravity scale 0 keeps velocities as set, so they can be compared exactly.
    Rigidbody2D* rb = BoxBody("rabbit", {0, 0}, {12, 16}, 0.0f);
    Rigidbody2D* other = BoxBody("barrel", {100, 0}, {12, 12}, 0.0f);
    LogCapture log;
    rb->SetVelocity({kNaN, 0});
    e.RunFrame(kStep);
    EXPECT_EQ(rb->velocity(), (Vec2{0, 0}));  // the last good velocity
    rb->SetVelocity({50, 0});
    e.RunFrame(kStep);
    EXPECT_EQ(rb->velocity(), (Vec2{50, 0}));
    rb->SetVelocity({0, kInf});
    // No frame has run since the call: the bad value must not show even before the next step.
    EXPECT_EQ(rb->velocity(), (Vec2{50, 0}));
    rb->AddForce({kNaN, 0});
    other->SetVelocity({kNaN, 0});
    // Four bad calls give three lines: the rabbit's second bad velocity is silent, even with a
    // good one in between, while its force and the barrel's velocity are reported anew.
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.Count("Rigidbody2D of 'rabbit': refused a non-finite velocity; it never reaches Box2D"), 1);
    EXPECT_TRUE(log.Contains("Rigidbody2D of 'rabbit': refused a non-finite force"));
    EXPECT_TRUE(log.Contains("Rigidbody2D of 'barrel': refused a non-finite velocity"));
}
