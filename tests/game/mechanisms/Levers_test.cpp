/*
 * Runs the rabbit through a floor lever and checks when the lever switches, sounds and moves its
 * platform. The table test sets up one row of starting conditions, lets the rabbit run for three
 * seconds and compares the lever, its animator, the sound source and the platform with the row's
 * expected values. A last test drops a crate through the lever to show that other bodies leave it
 * alone.
 */
#include <string>

#include <gtest/gtest.h>

#include "MechanismsSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"

using level_test::LevelFixture;
using mech_test::AddLever;
using mech_test::AddPlatform;

namespace {

struct LeverCase {
    const char* name;
    bool faceRight;
    bool startState;
    bool blocked;
    bool withPlatform;
    bool expectState;
    bool expectMove;
};

class LeverTable : public ::testing::TestWithParam<LeverCase> {};

/// The sound manager with the lever clip on its `otherSource`.
engine::AudioSource* AddSound(LevelFixture& f) {
    // Static because the sound manager holds a pointer to the clip, which must stay valid after
    // this function returns.
    static const engine::AudioClip kLever{"lever", "", 0.3f, false};
    engine::GameObject* go = f.building->CreateGameObject("SoundManager");
    auto* source = go->AddComponent<engine::AudioSource>();
    auto* sound = go->AddComponent<game::SoundManager>();
    sound->otherSource = source;
    sound->lever = &kLever;
    return source;
}

}  // namespace

TEST_P(LeverTable, RunningThroughTheLever) {
    const LeverCase& c = GetParam();
    LevelFixture f;
    f.player->faceRight = c.faceRight;
    game::MovingPlatformController* platform = nullptr;
    // Two tiles of 18 units to the right give the 36 units expected below; at y 200 the platform
    // is out of the rabbit's way.
    if (c.withPlatform) platform = AddPlatform(f, {0, 200}, {54, 18}, 2, 1, 0, 3.0f);
    // The lever stands on the side the rabbit faces, 30 units from the origin, so it is crossed in
    // either direction.
    game::LeverController* lever = AddLever(f, {c.faceRight ? 30.0f : -30.0f, 6}, c.startState,
                                            platform ? &platform->gameObject() : nullptr);
    lever->blocked = c.blocked;
    engine::AudioSource* other = AddSound(f);
    f.Activate();
    f.store->soundON = 1;
    EXPECT_EQ(lever->anim->GetBool("State"), c.startState);  // shown from the scene start
    EXPECT_EQ(lever->movingPlatformController.get(), platform);
    f.Tap();
    f.Seconds(3.0f);
    ASSERT_GT(std::abs(f.RabbitPos().x), 60.0f);  // the rabbit ran through the lever
    EXPECT_EQ(lever->leverState, c.expectState);
    EXPECT_EQ(lever->anim->GetBool("State"), c.expectState);
    // The lever sounds exactly when it switches.
    EXPECT_EQ(other->clip != nullptr && other->clip->name == "lever", c.expectState != c.startState);
    if (platform) {
        // The platform's state tells that it was sent out, not how the lever stands: in
        // LeftSwitchesOff the lever ends off and the platform still moves.
        EXPECT_EQ(platform->GetState(), c.expectMove);
        // Each frame leaves 1 - 3/60 = 0.95 of the way, so 36 units fall below 0.5 after 84
        // frames, about 1.4 s. The lever must be reached early enough in the three seconds to
        // leave that time.
        EXPECT_NEAR(platform->transform().position().x, c.expectMove ? 36.0f : 0.0f, 0.5f);
    }
}

// Facing right can only switch the lever on and facing left only off. In the rows without a
// platform expectMove is not looked at.
INSTANTIATE_TEST_SUITE_P(
    Lever, LeverTable,
    ::testing::Values(LeverCase{"RightSwitchesOn", true, false, false, true, true, true},
                      LeverCase{"RightThroughOnChangesNothing", true, true, false, true, true, false},
                      LeverCase{"LeftSwitchesOff", false, true, false, true, false, true},
                      LeverCase{"LeftThroughOffChangesNothing", false, false, false, true, false, false},
                      LeverCase{"BlockedIgnoresRight", true, false, true, true, false, false},
                      LeverCase{"BlockedIgnoresLeft", false, true, true, true, true, false},
                      LeverCase{"NoPlatformStillSwitches", true, false, false, false, true, false},
                      LeverCase{"NoPlatformSwitchesOff", false, true, false, false, false, false}),
    [](const ::testing::TestParamInfo<LeverCase>& i) { return std::string(i.param.name); });

TEST(Lever, OnlyTheRabbitSwitchesIt) {
    LevelFixture f;
    game::LeverController* lever = AddLever(f, {30, 6}, false);
    // A falling crate passes through the lever's trigger.
    engine::GameObject* crate = f.AddBox("Crate", "Untagged", {30, 40}, {8, 8});
    crate->AddComponent<engine::Rigidbody2D>()->gravityScale = 80;
    f.Activate();
    f.Seconds(1.0f);
    // Proves that the crate got into the trigger, which reaches up to y 12; otherwise an
    // unswitched lever would mean nothing.
    EXPECT_LT(crate->transform().position().y, 10.0f);
    EXPECT_FALSE(lever->leverState);
}
