/*
 * Checks how a platform travels when ordered and whether the rabbit stays on it. MovePlatform
 * flips the state and sets a target a whole number of tiles away, and each following frame covers
 * a fixed fraction of the remaining way. The first tests follow the platform alone, comparing its
 * position with that formula. The riding tests put the rabbit on top in place of a floor, and
 * compare the two positions while the platform moves.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "MechanismsSupport.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/MovingPlatformController.h"
#include "game/player/PlayerController.h"

using level_test::kFrame;
using level_test::LevelFixture;
using mech_test::AddLever;
using mech_test::AddPlatform;

namespace {
engine::Vec3 Pos(const game::MovingPlatformController* p) {
    return p->transform().position();
}
}  // namespace

TEST(MovingPlatform, MovesThirtySixUnitsAlongThenBackWithAnExponentialApproach) {
    LevelFixture f;
    auto* p = AddPlatform(f, {300, 200}, {54, 18}, 2, 1, 0, 3.0f);
    f.Activate();
    EXPECT_EQ(p->GetTargetPosition(), (engine::Vec3{300, 200, 0}));  // its own place at scene start
    p->MovePlatform();
    EXPECT_EQ(p->GetTargetPosition(), (engine::Vec3{336, 200, 0}));
    EXPECT_TRUE(p->GetState());
    f.Frame();
    // One frame covers the fraction moveSpeed × dt of the way: 36 × 3/60.
    EXPECT_NEAR(Pos(p).x, 300.0f + 36.0f * 3.0f * kFrame, 1e-3f);
    f.Frame();
    // What remains shrinks by 0.95 each frame: 36 × 0.95 × 0.95 = 32.49, so the platform is at
    // about 303.51 after two frames.
    EXPECT_NEAR(Pos(p).x, 336.0f - 36.0f * std::pow(1.0f - 3.0f * kFrame, 2.0f), 1e-3f);
    f.Seconds(8.0f);
    EXPECT_NEAR(Pos(p).x, 336.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Pos(p).y, 200.0f);

    // The second order goes the opposite way, measured from where the platform is now, hence the
    // small tolerance on the target.
    p->MovePlatform();
    EXPECT_FALSE(p->GetState());
    EXPECT_NEAR(p->GetTargetPosition().x, 300.0f, 1e-3f);
    f.Seconds(8.0f);
    EXPECT_NEAR(Pos(p).x, 300.0f, 1e-3f);
}

TEST(MovingPlatform, DirectionsScaleTheMoveInWholeTiles) {
    LevelFixture f;
    auto* p = AddPlatform(f, {300, 200}, {54, 18}, 3, -1, 2, 3.0f);
    f.Activate();
    p->MovePlatform();
    // Distance × direction × 18 on each axis: 3 × -1 × 18 = -54 and 3 × 2 × 18 = 108.
    EXPECT_EQ(p->GetTargetPosition(), (engine::Vec3{300 - 54, 200 + 108, 0}));
}

TEST(MovingPlatform, ReachesItsTargetInOneFrameWhenTheRateCoversTheFrame) {
    // At 500 the fraction would be 8.33, which must be held to 1 or the platform would shoot past
    // its target.
    for (float moveSpeed : {60.0f, 500.0f}) {  // × 1/60 s: exactly 1, and far above
        LevelFixture f;
        auto* p = AddPlatform(f, {300.3f, 200.7f}, {54, 18}, 2, 1, -1, moveSpeed);
        f.Activate();
        p->MovePlatform();
        f.Frame();
        EXPECT_EQ(Pos(p), p->GetTargetPosition()) << moveSpeed;
        // A second frame shows that the platform stays at the target once it is there.
        f.Frame();
        EXPECT_EQ(Pos(p), p->GetTargetPosition()) << moveSpeed;
    }
}

TEST(MovingPlatform, AMoveOrderedMidTravelStartsFromThePointReached) {
    LevelFixture f;
    auto* p = AddPlatform(f, {300, 200}, {54, 18}, 2, 1, 0, 3.0f);
    f.Activate();
    p->MovePlatform();
    f.Frame(10);
    const float reached = Pos(p).x;
    // Confirms that the platform is between its ends: ten frames cover 36 × (1 - 0.95^10), about
    // 14.4 units.
    ASSERT_GT(reached, 305.0f);
    ASSERT_LT(reached, 330.0f);
    p->MovePlatform();  // turned back before arriving
    // From about 314.4 the new target is 278.4, not the starting place at 300, because the full
    // distance is taken from the point reached.
    EXPECT_NEAR(p->GetTargetPosition().x, reached - 36.0f, 1e-4f);
    f.Seconds(8.0f);
    // Beyond its starting place by the distance it still had to travel.
    EXPECT_NEAR(Pos(p).x, 300.0f - (336.0f - reached), 1e-3f);
}

TEST(MovingPlatform, DepthIsZeroWhileMovingAndTheTargetKeepsTheDepthOfTheOrder) {
    LevelFixture f;
    auto* p = AddPlatform(f, {300, 200}, {54, 18}, 1, 1, 0, 3.0f);
    p->transform().SetPosition({300, 200, 5});
    f.Activate();
    f.Frame(3);
    EXPECT_FLOAT_EQ(Pos(p).z, 5.0f);  // at rest nothing is touched
    p->MovePlatform();
    EXPECT_FLOAT_EQ(p->GetTargetPosition().z, 5.0f);
    f.Frame();
    EXPECT_FLOAT_EQ(Pos(p).z, 0.0f);
}

// --- riding ---

namespace {

struct RideCase {
    const char* name;
    int x, y;
    bool kinematicBody;
};

// Each row gives a direction of travel and whether the platform has a kinematic body or only a
// static collider; the rabbit must be carried in both cases.
class PlatformRide : public ::testing::TestWithParam<RideCase> {};

}  // namespace

TEST_P(PlatformRide, AStandingRabbitRidesThePlatform) {
    const RideCase& c = GetParam();
    // The platform's top edge is at -9 + 9 = 0 and there is no floor, so nothing else can hold the
    // rabbit up.
    LevelFixture f({0, 8.2f}, /*withFloor=*/false);
    auto* p = AddPlatform(f, {0, -9}, {72, 18}, 2, c.x, c.y, 4.0f, c.kinematicBody);
    f.Activate();
    // The rabbit stands on the platform as a falling body (halted, so it does not run).
    f.rb->isKinematic = false;
    f.rb->gravityScale = 80;
    // Lets the rabbit settle before the offset is taken; otherwise its landing would count as
    // drift.
    f.Seconds(0.5f);
    ASSERT_TRUE(f.player->groundState.groundTouch);
    const engine::Vec2 offset = f.RabbitPos() - engine::Vec2{Pos(p).x, Pos(p).y};
    p->MovePlatform();
    float worst = 0;
    for (float t = 0; t < 3.0f; t += kFrame) {
        f.Frame();
        engine::Vec2 now = f.RabbitPos() - engine::Vec2{Pos(p).x, Pos(p).y};
        worst = std::max(worst, (now - offset).Length());
        EXPECT_TRUE(f.player->groundState.groundTouch) << "lost the ground at t=" << t;
        // Stops at the first failure so that one lost contact is not reported again for every
        // remaining frame.
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_LT(worst, 0.5f);
    EXPECT_NEAR(f.RabbitPos().x, offset.x + 36.0f * c.x, 0.5f);
    // The offset is relative to the platform, which starts at y -9. With an offset near 17, the Up
    // row ends near 17 - 9 + 36 = 44.
    EXPECT_NEAR(f.RabbitPos().y, offset.y - 9.0f + 36.0f * c.y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Platform, PlatformRide,
                         ::testing::Values(RideCase{"Up", 0, 1, true}, RideCase{"Down", 0, -1, true},
                                           RideCase{"Right", 1, 0, true}, RideCase{"Left", -1, 0, true},
                                           RideCase{"UpStatic", 0, 1, false},
                                           RideCase{"RightStatic", 1, 0, false}),
                         [](const ::testing::TestParamInfo<RideCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(PlatformRide, TheRunningRabbitSwitchesItsLiftAndRidesItUp) {
    LevelFixture f({0, 8.2f}, /*withFloor=*/false);
    // The lift spans x -50 to 450, wide enough for the rabbit to keep running on it during the
    // whole ascent.
    auto* lift = AddPlatform(f, {200, -9}, {500, 18}, 2, 0, 1, 3.0f);
    auto* lever = AddLever(f, {40, 6}, false, &lift->gameObject());
    f.Activate();
    f.Tap();
    ASSERT_TRUE(f.RunUntil([&] { return lever->leverState; }, 2.0f));
    for (float t = 0; t < 2.5f; t += kFrame) {
        f.Frame();
        ASSERT_TRUE(f.player->groundState.groundTouch) << "t=" << t;
        // Standing on the lift's top edge all the way up (Box2D keeps a skin under 0.3 units).
        ASSERT_NEAR(f.RabbitPos().y - (Pos(lift).y + 9.0f), 8.0f, 0.5f) << "t=" << t;
    }
    EXPECT_NEAR(Pos(lift).y, -9.0f + 36.0f, 0.1f);
    EXPECT_FALSE(f.player->playerStop);
    EXPECT_GT(f.RabbitVelocity().x, 80.0f);  // still running
}

TEST(PlatformRide, AHaltedRabbitAtLevelStartIsCarriedToo) {
    LevelFixture f({0, 8.2f}, /*withFloor=*/false);
    auto* p = AddPlatform(f, {0, -9}, {72, 18}, 1, 1, 1, 5.0f);
    f.Activate();
    // Without a tap the rabbit is still kinematic, so neither gravity nor contact moves it and the
    // platform has to carry it.
    ASSERT_TRUE(f.rb->isKinematic);
    p->MovePlatform();
    f.Seconds(3.0f);
    EXPECT_NEAR(f.RabbitPos().x, 18.0f, 0.05f);
    // A kinematic body does not fall, so the starting height of 8.2 is kept and one tile is added
    // to it.
    EXPECT_NEAR(f.RabbitPos().y, 8.2f + 18.0f, 0.05f);
}
