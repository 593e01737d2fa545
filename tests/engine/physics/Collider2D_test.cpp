/*
 * Checks how box and circle colliders follow their transform, their fields and the body they
 * belong to. Each test builds its own Engine, places objects through the shared helpers and reads
 * the outcome from bounds, downward ray casts or the world's counts. Transform changes and
 * enabling are expected to show in the very next ray cast, while an edited size or an added or
 * removed body is checked only after frames have run. Box sizes are full widths and heights, so an
 * upright box's top is its centre plus half its height.
 */
#include "engine/physics/Collider2D.h"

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
// Extents are half sizes; the tolerance leaves room for rounding in the rotated case.
void ExpectBounds(const Bounds& b, Vec2 center, Vec2 extents) {
    EXPECT_NEAR(b.center.x, center.x, 1e-4f);
    EXPECT_NEAR(b.center.y, center.y, 1e-4f);
    EXPECT_NEAR(b.extents.x, extents.x, 1e-4f);
    EXPECT_NEAR(b.extents.y, extents.y, 1e-4f);
}
/// Where a downward ray from high above `x` meets something (its y), or NaN.
float SurfaceBelow(float x) {
    // The ray spans y from 1000 down to -1000. A miss gives NaN, which equals nothing, so it fails
    // a numeric expectation instead of passing unnoticed.
    RaycastHit2D hit = Physics2D::Raycast({x, 1000}, {0, -1}, 2000);
    return hit ? hit.point.y : std::nanf("");
}
}  // namespace

TEST(Collider2DBounds, ScaleOffsetAndRotation) {
    Engine e;
    BoxCollider2D* box = Box("box", {10, 20}, {4, 2});
    box->offset = {1, 0};
    ExpectBounds(box->bounds(), {11, 20}, {2, 1});
    box->transform().SetLocalScale({-2, 3, 1});  // negative scale mirrors the offset, sizes stay positive
    ExpectBounds(box->bounds(), {8, 20}, {4, 3});
    box->transform().SetLocalScale({1, 1, 1});
    box->transform().SetRotation(90);
    // The quarter turn carries the offset (1, 0) to (0, 1), hence y 21, and swaps the half sizes.
    ExpectBounds(box->bounds(), {10, 21}, {1, 2});

    auto* circle = MakeObject("circle", {0, 0})->AddComponent<CircleCollider2D>();
    circle->radius = 3;
    circle->transform().SetLocalScale({0.5f, -2, 1});  // the larger absolute scale wins
    ExpectBounds(circle->bounds(), {0, 0}, {6, 6});
    EXPECT_TRUE(circle->OverlapPoint({0, 5.9f}));
    // This point lies inside the square bounds but about 6.36 from the centre, beyond the radius
    // of 6, so the test must use the true circle.
    EXPECT_FALSE(circle->OverlapPoint({4.5f, 4.5f}));
}

TEST(Collider2DStatic, MovedByItsTransformIsHitAtItsNewPlace) {
    Engine e;
    BoxCollider2D* platform = Box("platform", {0, 0}, {36, 18});
    GameObject* holder = MakeObject("holder", {100, 0});
    Box("child", {100, 0}, {36, 18}, false, &holder->transform());
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 9.0f);
    platform->transform().SetPosition({0, 36, 0});  // moved by game code between steps
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 45.0f);
    holder->transform().SetPosition({100, 54, 0});  // moved through its parent
    EXPECT_FLOAT_EQ(SurfaceBelow(100), 63.0f);
    e.RunFrame(kStep);
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 45.0f);
    platform->transform().SetLocalScale({1, 2, 1});  // scale reshapes it
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 54.0f);
    platform->size = {36, 9};  // designer fields reach it with the next step
    // The y scale is still 2, so the height 9 counts as 18 and the top is 36 + 9 = 45.
    e.RunFrame(kStep);
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 45.0f);
}

TEST(Collider2DAttach, ChildCollidersMoveWithTheNearestParentBody) {
    Engine e;
    Box("floor", {0, 0}, {400, 18});
    Rigidbody2D* rb = BoxBody("rabbit", {0, 100}, {12, 16});
    BoxCollider2D* feet = Box("feet", {0, 90}, {8, 4}, false, &rb->transform());
    EXPECT_EQ(feet->attachedRigidbody(), rb);
    e.RunFor(1.5f, kStep);
    // The child's box (bottom 2 units below the body's) stands on the floor.
    EXPECT_NEAR(feet->bounds().min().y, 9.0f, 0.5f);
    // At the start the body's centre is at 100 and the feet's bottom at 88; that distance of 12 is
    // kept when the feet land on the floor's top at 9.
    EXPECT_NEAR(rb->transform().position().y, 9.0f + 12.0f, 0.5f);
    EXPECT_EQ(PhysicsWorld::Get().bodyCount(), 1);

    // A mirrored body mirrors its child outlines too (the rabbit turns by scale x = -1).
    e.RunFrame(kStep);
    rb->isKinematic = true;
    rb->transform().SetPosition({0, 300, 0});
    feet->transform().SetLocalPosition({20, 0, 0});
    e.RunFrame(kStep);
    EXPECT_NEAR(SurfaceBelow(20), 300 + 2.0f, 1e-3f);
    rb->transform().SetLocalScale({-1, 1, 1});
    EXPECT_NEAR(SurfaceBelow(-20), 300 + 2.0f, 1e-3f);
    // With the feet mirrored to x = -20, the ray at 20 passes the body's own box, which reaches
    // only 6 to each side, and meets the floor.
    EXPECT_NEAR(SurfaceBelow(20), 9.0f, 1e-3f);
}

TEST(Collider2DAttach, BodyAddedOrRemovedLaterTakesOrReleasesColliders) {
    Engine e;
    BoxCollider2D* crate = Box("crate", {0, 100}, {12, 12});
    e.RunFrame(kStep);
    EXPECT_EQ(crate->attachedRigidbody(), nullptr);
    auto* rb = crate->gameObject().AddComponent<Rigidbody2D>();
    e.RunFor(0.5f, kStep);
    EXPECT_EQ(crate->attachedRigidbody(), rb);
    EXPECT_LT(crate->transform().position().y, 100.0f);  // it falls now
    rb->SetEnabled(false);
    float y = crate->transform().position().y;
    e.RunFor(0.5f, kStep);
    EXPECT_EQ(crate->attachedRigidbody(), nullptr);
    // Compared exactly: with its body disabled the crate must not move at all.
    EXPECT_EQ(crate->transform().position().y, y);
    EXPECT_FLOAT_EQ(SurfaceBelow(0), y + 6);  // still there, static again
}

TEST(Collider2DTrigger, SwitchingToTriggerLetsABodyFallThrough) {
    Engine e;
    Box("floor", {0, 0}, {400, 18});
    Rigidbody2D* rb = BoxBody("rabbit", {0, 40});
    auto* circle = rb->gameObject().AddComponent<CircleCollider2D>();
    circle->radius = 6;
    e.RunFor(1.0f, kStep);
    EXPECT_GT(rb->transform().position().y, 9.0f);
    // Both colliders have to change, since one left solid would still hold the body up. The casts
    // give the braced list a single element type.
    for (Collider2D* c :
         {static_cast<Collider2D*>(rb->GetComponent<BoxCollider2D>()), static_cast<Collider2D*>(circle)})
        c->isTrigger = true;
    e.RunFor(0.5f, kStep);
    EXPECT_LT(rb->transform().position().y, -9.0f);
    EXPECT_FALSE(Physics2D::Raycast({0, 100}, {0, -1}, 90).collider);  // ray casts do not see it now
}

TEST(Collider2DLifecycle, DisabledColliderIsGoneUntilEnabledAgain) {
    Engine e;
    BoxCollider2D* box = Box("box", {0, 0}, {18, 18});
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 9.0f);
    box->SetEnabled(false);
    EXPECT_TRUE(std::isnan(SurfaceBelow(0)));
    box->SetEnabled(true);
    EXPECT_FLOAT_EQ(SurfaceBelow(0), 9.0f);
    box->gameObject().SetActive(false);
    EXPECT_TRUE(std::isnan(SurfaceBelow(0)));
    Destroy(&box->gameObject());
    // The count is read after a frame has run, which gives the destruction time to take effect.
    e.RunFrame(kStep);
    EXPECT_EQ(PhysicsWorld::Get().colliderCount(), 0);
}
