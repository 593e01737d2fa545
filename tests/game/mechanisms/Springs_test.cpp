#include <algorithm>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "MechanismsSupport.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/SpringController.h"
#include "game/player/PlayerController.h"

using level_test::kFrame;
using level_test::kJumpForce;
using level_test::LevelFixture;
using mech_test::AddAnimator;

namespace {

struct SpringPad {
    game::SpringController* spring;
    engine::Animator* anim;
};

SpringPad AddSpring(LevelFixture& f, engine::Vec2 center, engine::Vec2 size) {
    engine::GameObject* go = f.AddBox("Spring", "Spring", center, size, true);
    engine::Animator* a = AddAnimator(go);
    return {go->AddComponent<game::SpringController>(), a};
}

/// Runs until `seconds` pass, returning the highest upward speed the rabbit had.
float MaxRise(LevelFixture& f, float seconds) {
    float best = f.RabbitVelocity().y;
    for (float t = 0; t < seconds; t += kFrame) {
        f.Frame();
        best = std::max(best, f.RabbitVelocity().y);
    }
    return best;
}

}  // namespace

TEST(Spring, RunningOntoALowPadLaunchesAndHoldsTheUpPoseForOneSecond) {
    LevelFixture f;
    SpringPad pad = AddSpring(f, {40, 3}, {16, 6});  // centre 3: the rabbit (8.2) is above it
    f.Activate();
    f.Tap();
    ASSERT_TRUE(f.RunUntil([&] { return pad.anim->GetBool("Up"); }, 2.0f));
    // Launched at two and a half times the jump speed (gravity has acted for at most a step).
    EXPECT_GT(f.RabbitVelocity().y, 2.5f * kJumpForce - 20.0f);
    f.Seconds(0.95f);
    EXPECT_TRUE(pad.anim->GetBool("Up"));
    f.Seconds(0.1f);
    EXPECT_FALSE(pad.anim->GetBool("Up"));
}

TEST(Spring, TouchedFromTheSideNothingHappens) {
    LevelFixture f;
    SpringPad pad = AddSpring(f, {40, 8}, {16, 16});  // centre 8: less than 2 below the rabbit's 8.2
    f.Activate();
    f.Tap();
    EXPECT_LT(MaxRise(f, 1.0f), 50.0f);
    EXPECT_GT(f.RabbitPos().x, 60.0f);  // it ran through the pad
    EXPECT_FALSE(pad.anim->GetBool("Up"));
}

TEST(Spring, EnteredFromBelowNothingHappens) {
    LevelFixture f;
    SpringPad pad = AddSpring(f, {40, 30}, {16, 6});
    f.Activate();
    f.Tap();
    ASSERT_TRUE(f.RunUntil([&] { return f.RabbitPos().x >= 34.0f; }));
    f.Tap();  // jump straight up into the pad's underside
    // Rising through the pad: the jump speed, never the spring's.
    EXPECT_LT(MaxRise(f, 0.6f), kJumpForce + 1.0f);
    EXPECT_FALSE(pad.anim->GetBool("Up"));
}

TEST(Spring, WithAWallAtItsBackTheRabbitSlidesOntoThePadWithoutLaunch) {
    LevelFixture f({0, 60});
    f.AddFloor({-11.3f, 50}, {10, 100});  // a wall whose right face is 0.3 behind the rabbit's back
    SpringPad pad = AddSpring(f, {2, 3}, {16, 6});
    f.Activate();
    f.Tap();
    // It slides down the wall and enters the pad from above, with the wall still behind it.
    ASSERT_TRUE(f.RunUntil([&] { return f.RabbitPos().y < 14.0f; }, 4.0f));
    EXPECT_TRUE(f.player->groundState.backWallTouch);
    EXPECT_LT(MaxRise(f, 0.5f), 50.0f);
    EXPECT_FALSE(pad.anim->GetBool("Up"));
}

TEST(Spring, ASecondLaunchWithinTheSecondEndsThePoseOneSecondAfterTheFirst) {
    LevelFixture f;
    SpringPad pad = AddSpring(f, {400, 3}, {16, 6});
    f.Activate();
    f.Frame();
    pad.spring->StartAnim();
    EXPECT_TRUE(pad.anim->GetBool("Up"));  // the first step runs inside the call
    f.Seconds(0.5f);
    pad.spring->StartAnim();
    f.Seconds(0.55f);  // 1.05 s after the first launch, 0.55 s after the second
    EXPECT_FALSE(pad.anim->GetBool("Up"));
    f.Seconds(0.5f);  // the second routine ends too, setting the pose off again
    EXPECT_FALSE(pad.anim->GetBool("Up"));
}

TEST(Spring, LaunchesAndTheEndsOfTheirPosesAllocateNothing) {
    LevelFixture f;
    SpringPad pad = AddSpring(f, {400, 3}, {16, 6});
    f.Activate();
    f.Frame();
    alloccount::Start();
    pad.spring->StartAnim();
    f.Seconds(0.5f);
    pad.spring->StartAnim();
    f.Seconds(1.1f);
    pad.spring->StartAnim();
    f.Seconds(1.1f);
    const long allocations = alloccount::Stop();
    EXPECT_FALSE(pad.anim->GetBool("Up"));
    EXPECT_EQ(allocations, 0);
}
