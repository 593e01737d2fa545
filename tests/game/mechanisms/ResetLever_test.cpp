/*
 * Checks how a ResetLever puts listed levers, and the platforms they drive, back to the states
 * recorded when the scene starts. ThreeLevers builds levers and platforms into a LevelFixture, and
 * Switch then imitates the rabbit running through one. The first three tests call ResetState()
 * directly, while the last one plays a real death and lets the interface's Continue() reach the
 * reset. In each test the lever list is filled before f.Activate() and a lever is switched only
 * after it, so the recorded states are the untouched ones.
 */
#include "game/level/ResetLever.h"

#include <gtest/gtest.h>

#include "MechanismsSupport.h"
#include "game/hud/UI.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"
#include "game/player/PlayerController.h"

using level_test::LevelFixture;
using mech_test::AddLever;
using mech_test::AddPlatform;

namespace {

/// Three levers with a platform each: the first two are on the reset list, the third is not.
struct ThreeLevers {
    game::MovingPlatformController* platform[3];
    game::LeverController* lever[3];
    game::ResetLever* reset;

    explicit ThreeLevers(LevelFixture& f) {
        // Lever 1 starts on while its platform starts with state false: the two states are
        // independent, so a reset has to compare levers with levers.
        const bool start[3] = {false, true, false};
        for (int i = 0; i < 3; ++i) {
            platform[i] = AddPlatform(f, {300.0f + 100 * i, 200}, {54, 18}, 2, 1, 0, 60.0f);
            lever[i] = AddLever(f, {-300.0f - 30 * i, 6}, start[i], &platform[i]->gameObject());
        }
        reset = f.cameraObj->AddComponent<game::ResetLever>();
        reset->levers = {&lever[0]->gameObject(), &lever[1]->gameObject()};
    }
    /// What a run through the lever does: switch it and move its platform.
    void Switch(int i) {
        // The flag, the animator and the platform change together here; leaving one out would
        // start the reset from a mix the tests do not mean.
        lever[i]->leverState = !lever[i]->leverState;
        lever[i]->anim->SetBool("State", lever[i]->leverState);
        platform[i]->MovePlatform();
    }
};

}  // namespace

TEST(ResetLever, RecordsTheStartStatesAndPutsOnlyChangedListedLeversBack) {
    LevelFixture f;
    ThreeLevers l(f);
    f.Activate();
    EXPECT_EQ(l.reset->GetDefaultState(), (std::vector<bool>{false, true}));

    l.Switch(0);
    l.Switch(2);
    f.Frame(2);  // a rate of 60 arrives in one frame
    ASSERT_FLOAT_EQ(l.platform[0]->transform().position().x, 336.0f);

    l.reset->ResetState();
    EXPECT_FALSE(l.lever[0]->leverState);
    EXPECT_FALSE(l.lever[0]->anim->GetBool("State"));
    EXPECT_FALSE(l.platform[0]->GetState());  // its platform made the move back
    EXPECT_TRUE(l.lever[1]->leverState);      // unchanged: untouched, its platform too
    EXPECT_FALSE(l.platform[1]->GetState());
    EXPECT_TRUE(l.lever[2]->leverState);  // not on the list: keeps its state
    EXPECT_TRUE(l.platform[2]->GetState());
    f.Frame(2);
    EXPECT_FLOAT_EQ(l.platform[0]->transform().position().x, 300.0f);
    // Platform 2 started at 300 + 200 = 500 and keeps its move of 36, since its lever is not
    // listed.
    EXPECT_FLOAT_EQ(l.platform[2]->transform().position().x, 536.0f);

    // Everything listed is in its start state again: a second reset changes nothing.
    l.reset->ResetState();
    f.Frame(2);
    EXPECT_FALSE(l.lever[0]->leverState);
    EXPECT_FALSE(l.platform[0]->GetState());
    EXPECT_FLOAT_EQ(l.platform[0]->transform().position().x, 300.0f);
    EXPECT_FALSE(l.platform[1]->GetState());
}

TEST(ResetLever, ABlockedLeverIsStillResetAndStaysBlocked) {
    LevelFixture f;
    ThreeLevers l(f);
    f.Activate();
    l.Switch(1);
    l.lever[1]->blocked = true;
    l.reset->ResetState();
    // Lever 1 began on, so being put back means true here, and its platform returns to false.
    EXPECT_TRUE(l.lever[1]->leverState);
    EXPECT_TRUE(l.lever[1]->anim->GetBool("State"));
    EXPECT_TRUE(l.lever[1]->blocked);
    EXPECT_FALSE(l.platform[1]->GetState());
}

TEST(ResetLever, EmptyOrLeverlessListSlotsAreSkippedWithoutShiftingTheOthers) {
    LevelFixture f;
    ThreeLevers l(f);
    engine::GameObject* plain = f.AddBox("NotALever", "Untagged", {-500, 50}, {4, 4}, true);
    l.reset->levers = {nullptr, plain, &l.lever[0]->gameObject()};
    f.Activate();
    // Three entries for three slots: the null and the plain box keep their places, so lever 0 in
    // slot 2 is still matched with its own recorded state.
    EXPECT_EQ(l.reset->GetDefaultState().size(), 3u);
    l.Switch(0);
    l.reset->ResetState();
    EXPECT_FALSE(l.lever[0]->leverState);
}

TEST(ResetLever, ContinueAfterADeathResetsTheLeversOfTheMainCamera) {
    LevelFixture f;
    auto* platform = AddPlatform(f, {0, 200}, {54, 18}, 2, 1, 0, 5.0f);
    auto* lever = AddLever(f, {30, 6}, false, &platform->gameObject());
    // The rabbit reaches the lever at 30 before the spikes at 90, so the lever is already switched
    // when it dies.
    f.AddBox("Spikes", "Obstacle", {90, 6}, {8, 12}, true);
    auto* reset = f.cameraObj->AddComponent<game::ResetLever>();
    reset->levers = {&lever->gameObject()};
    f.Activate();
    f.Tap();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 3.0f));
    EXPECT_TRUE(lever->leverState);
    f.Seconds(2.5f);  // the game-over panel is up
    f.ui->Continue();
    EXPECT_FALSE(lever->leverState);
    EXPECT_FALSE(lever->anim->GetBool("State"));
    // With a rate of 5 instead of 60 the way back takes many frames, hence the long wait and the
    // tolerance.
    f.Seconds(4.0f);
    EXPECT_NEAR(platform->transform().position().x, 0.0f, 0.01f);
}
