/*
 * Checks the rabbit's controls from the start tap through ground, air and wall jumps to the
 * animator parameters. Tests tap the screen or call the player's jump methods, then read the
 * body's velocity, the sensed groundState and the dust pools. A jump's velocity can be read as
 * soon as Tap returns, but sensing follows on stepped frames, so many tests wait for a touch flag
 * or step a few frames before the next tap. The dust pools serve as a second witness, because the
 * type shown tells which kind of jump was taken.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Text.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

using level_test::kJumpForce;
using level_test::kRunSpeed;
using level_test::kSlideSpeed;
using level_test::kTile;
using level_test::LevelFixture;

namespace {

// The dust types in the order of the fixture's templates.
const char* const kDustTypes[7] = {"jumpL", "jumpR", "dJumpL", "dJumpR", "wJumpL", "wJumpR", "eJump"};

// The type must name an existing pool: DustPool returns null for an unknown one and the result is
// dereferenced unchecked. Empty entries are skipped.
int ActiveCopies(const game::PlayerController& p, const char* type) {
    int n = 0;
    for (auto& c : *p.DustPool(type))
        if (c && c->activeSelf()) ++n;
    return n;
}

}  // namespace

TEST(PlayerStart, SceneStartHaltsTheRabbitAndFillsTheDustPools) {
    LevelFixture f;
    f.Activate();
    f.Frame(30);
    EXPECT_TRUE(f.player->playerStop);
    EXPECT_TRUE(f.rb->isKinematic);
    EXPECT_FALSE(f.player->particleEmit);
    EXPECT_NEAR(f.RabbitPos().x, 0, 1e-3);
    for (int k = 0; k < 7; ++k) {
        const char* type = kDustTypes[k];
        const auto* pool = f.player->DustPool(type);
        ASSERT_NE(pool, nullptr) << type;
        // Five copies per type is the limit that the six quick bounces in
        // DustPoolExhaustionSkipsTheEffectButNotTheJump run into.
        EXPECT_EQ(pool->size(), 5u) << type;
        EXPECT_EQ(ActiveCopies(*f.player, type), 0) << type;
        for (const auto& copy : *pool) {  // each pool holds copies of its own kind's template
            ASSERT_TRUE(copy) << type;
            EXPECT_EQ(copy->name(), f.dustTemplates[static_cast<size_t>(k)]->name() + "(Clone)") << type;
        }
    }
    // An unknown type yields null, not an empty pool.
    EXPECT_EQ(f.player->DustPool("nope"), nullptr);
}

TEST(PlayerStart, StartTapRunsButNeverJumps) {
    LevelFixture f;
    f.Activate();
    f.store->carrots = 40;
    f.ui->carrotsCollected = 2;
    f.ui->keysCollected = 1;
    f.Frame(5);
    f.Tap();
    EXPECT_FALSE(f.player->playerStop);
    EXPECT_FALSE(f.rb->isKinematic);
    EXPECT_EQ(f.rb->gravityScale, 80.0f);
    // A jump would have set the upward speed to kJumpForce, so a value under 1 shows that the tap
    // started the run without also jumping.
    EXPECT_LT(f.RabbitVelocity().y, 1.0f);
    EXPECT_FALSE(f.tapToStart->activeSelf());
    EXPECT_TRUE(f.pausebutton->activeSelf());
    // The carrot label adds the stored carrots to those of this run: 40 + 2 gives "x42".
    EXPECT_EQ(f.carrotTxt->text, "x42");
    EXPECT_EQ(f.keysTxt->text, "x1");
    EXPECT_EQ(f.gameStartCount, 1);
    EXPECT_EQ(f.pauseOffCount, 1);
    EXPECT_EQ(f.player->pauseInt, 1);
    // Long enough for the run to reach full speed, and for a late jump to show in the height.
    f.Frame(20);
    EXPECT_LT(f.RabbitPos().y, 9.0f);  // still on the ground
    EXPECT_NEAR(f.RabbitVelocity().x, kRunSpeed, 1.0f);
    EXPECT_TRUE(f.player->particleEmit);
}

TEST(PlayerStart, StartTapIsRefusedInEachBlockedState) {
    struct Case {
        const char* name;
        // Puts the player into one blocked state after the level is active but before the tap.
        std::function<void(game::PlayerController&)> block;
    };
    // In the last case no checkpoint was ever reached, so the tap is refused after that call even
    // though the rabbit was not moved.
    const Case cases[] = {
        {"pause panel open", [](game::PlayerController& p) { p.EnterPause(); }},
        {"cut scene", [](game::PlayerController& p) { p.cutscene = true; }},
        {"dead", [](game::PlayerController& p) { p.gameOver = true; }},
        {"level completed", [](game::PlayerController& p) { p.CompleteLevel(); }},
        {"just returned to a checkpoint", [](game::PlayerController& p) { p.MovePlayerToCheckpoint(); }},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.Activate();
        c.block(*f.player);
        f.Frame(3);
        f.Tap();
        f.Frame(3);
        EXPECT_TRUE(f.player->playerStop) << c.name;
        // The counters show that a refused tap also sends neither the game start nor the pause-off
        // notice.
        EXPECT_EQ(f.gameStartCount, 0) << c.name;
        EXPECT_EQ(f.pauseOffCount, 0) << c.name;
    }
}

TEST(PlayerJump, GroundJumpThenOneAirJumpThenNothing) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.player->groundState.groundTouch);
    f.Tap();
    EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce);
    // doubleJump records that the air jump is spent: false after a jump from the ground, true
    // after the one in the air.
    EXPECT_FALSE(f.player->doubleJump);
    EXPECT_EQ(ActiveCopies(*f.player, "jumpL"), 1);  // facing right: the left-hand puff

    // The ground is still sensed just after take-off, and a tap then would count as another ground
    // jump.
    ASSERT_TRUE(f.RunUntil([&] { return !f.player->groundState.groundTouch; }, 1.0f));
    f.Frame(6);
    f.Tap();
    EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce);
    EXPECT_TRUE(f.player->doubleJump);
    EXPECT_EQ(ActiveCopies(*f.player, "dJumpL"), 1);

    f.Frame(6);
    f.Tap();
    // Any jump would set the speed back to exactly kJumpForce; a lower value means gravity has
    // gone on slowing the rabbit undisturbed.
    EXPECT_LT(f.RabbitVelocity().y, kJumpForce - 1);  // the third tap does nothing
    EXPECT_EQ(ActiveCopies(*f.player, "dJumpL"), 1);

    ASSERT_TRUE(f.RunUntil([&] { return f.player->groundState.groundTouch; }, 2.0f));
    f.Frame();
    EXPECT_FALSE(f.player->doubleJump);  // ground contact restores the air jump
}

TEST(PlayerJump, GroundIsSensedUpTo2Point2BelowTheBody) {
    // Just after take-off or just before landing a tap is still a ground jump.
    struct Case {
        float height;
        bool groundJump;
    };
    // The limit of 2.2 lies between the two heights. Added to the resting height of 8 they put the
    // rabbit at 10 and 10.5.
    for (Case c : {Case{2.0f, true}, Case{2.5f, false}}) {
        LevelFixture f;
        f.Activate();
        f.StartRun();
        // Without gravity or speed the rabbit stays at the tested height while the frames below
        // refresh the sensing.
        f.rb->gravityScale = 0;
        f.rb->SetVelocity({0, 0});
        f.rabbit->transform().SetPosition({f.RabbitPos().x, 8 + c.height, 0});
        f.Frame(3);
        f.Tap();
        // Ground and air jump give the same speed, so only doubleJump and the dust tell them
        // apart.
        EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce) << c.height;
        EXPECT_EQ(f.player->doubleJump, !c.groundJump) << c.height;
        EXPECT_EQ(ActiveCopies(*f.player, "jumpL"), c.groundJump ? 1 : 0) << c.height;
    }
}

TEST(PlayerJump, TapOnAnInterfaceButtonDoesNotJump) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    f.Tap(level_test::kPauseButtonTap);
    EXPECT_LT(f.RabbitVelocity().y, 1.0f);
    f.Frame(2);  // the release clicks the pause button
    // Proves that the tap did reach the button, so the missing jump is not just a tap that went
    // nowhere.
    EXPECT_TRUE(f.player->gamePaused);
}

TEST(PlayerJump, SpringLeavesNoAirJumpAndEnemyBounceRestoresIt) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    f.Tap();
    ASSERT_TRUE(f.RunUntil([&] { return !f.player->groundState.groundTouch; }, 1.0f));
    f.player->JumpFromSpring();
    EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce * 2.5f);
    EXPECT_TRUE(f.player->doubleJump);
    EXPECT_EQ(ActiveCopies(*f.player, "eJump"), 1);
    f.Frame(3);
    f.Tap();
    // An air jump would have cut the speed to 1.0 times kJumpForce. Staying above 1.5 times shows
    // that the spring's 2.5 is only being worn down by gravity.
    EXPECT_GT(f.RabbitVelocity().y, kJumpForce * 1.5f);  // no air jump after a spring

    f.player->JumpFromEnemy();
    EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce * 0.5f);
    EXPECT_FALSE(f.player->doubleJump);
    f.Frame(3);
    f.Tap();
    // The bounce gave 0.5 times kJumpForce, so reaching the full value shows that this tap was
    // accepted as an air jump.
    EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce);
    EXPECT_TRUE(f.player->doubleJump);
}

TEST(PlayerJump, DustPoolExhaustionSkipsTheEffectButNotTheJump) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    const size_t objects = f.engine->activeScene().objects().size();
    // One bounce per frame, far faster than the copies switch themselves off, so the sixth finds
    // all five in use.
    for (int i = 0; i < 6; ++i) {
        f.player->JumpFromEnemy();
        EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce * 0.5f) << i;
        f.Frame();
    }
    EXPECT_EQ(ActiveCopies(*f.player, "eJump"), 5);
    EXPECT_EQ(f.engine->activeScene().objects().size(), objects);  // nothing created during play
    f.Seconds(0.6f);  // each copy switches itself off after its display time
    EXPECT_EQ(ActiveCopies(*f.player, "eJump"), 0);
    f.player->JumpFromEnemy();
    // With every copy free again, the first entry is the one taken.
    EXPECT_TRUE((*f.player->DustPool("eJump"))[0]->activeSelf());
    const engine::Vec2 p = f.RabbitPos();
    const engine::Vec3 d = (*f.player->DustPool("eJump"))[0]->transform().position();
    EXPECT_NEAR(d.x, p.x + 1, 1e-3);
    EXPECT_NEAR(d.y, p.y - 4.5f, 1e-3);
}

TEST(PlayerJump, EachJumpShowsItsOwnDustBesideTheRabbit) {
    // A wall that stands right behind a rabbit facing `right`.
    auto wallBehind = [](LevelFixture& f, bool right) {
        // Tiles are placed by their centre. For a rabbit at x 0 facing right, the centre at -kTile
        // / 2 - 6.5 puts the wall's near side at -6.5; for one facing left the sign flips and it
        // lies at 6.5.
        const float x = kTile / 2 - 6.5f - kTile;
        f.AddFloor({right ? x : -x, 100}, {kTile, 200});
    };
    // Lifts the running rabbit into the air and holds it there.
    auto hold = [](LevelFixture& f) {
        // At height 60 the ground is out of sensing range, so the tap that follows is an air jump.
        f.rb->gravityScale = 0;
        f.rb->SetVelocity({0, 0});
        f.rabbit->transform().SetPosition({f.RabbitPos().x, 60, 0});
        f.Frame(3);
    };
    struct Case {
        const char* type;
        bool faceRight;
        std::function<void(LevelFixture&)> build;  // before the level starts
        std::function<void(LevelFixture&)> act;    // with the rabbit running
        // Expected dust position relative to the rabbit. The x values of each left and right pair
        // mirror each other.
        engine::Vec2 offset;
    };
    auto tap = [](LevelFixture& f) { f.Tap(); };
    auto none = [](LevelFixture&) {};
    const Case cases[] = {
        {"jumpL", true, none, tap, {-16, -1.5f}},
        {"jumpR", false, none, tap, {16, -1.5f}},
        {"dJumpL",
         true,
         none,
         [&](LevelFixture& f) {
             hold(f);
             f.Tap();
         },
         {-9.5f, -13.5f}},
        {"dJumpR",
         false,
         none,
         [&](LevelFixture& f) {
             hold(f);
             f.Tap();
         },
         {9.5f, -13.5f}},
        {"wJumpL", true, [&](LevelFixture& f) { wallBehind(f, true); }, tap, {2.5f, -16}},
        {"wJumpR", false, [&](LevelFixture& f) { wallBehind(f, false); }, tap, {-2.5f, -16}},
        {"eJump", true, none, [](LevelFixture& f) { f.player->JumpFromEnemy(); }, {1, -4.5f}},
    };
    for (const Case& c : cases) {
        const bool wall = c.type[0] == 'w';
        // Wall cases start at height 60, off the ground beside the wall; the others start on the
        // ground.
        LevelFixture f(wall ? engine::Vec2{0, 60} : engine::Vec2{0, 8.2f});
        // Set before Activate, so the rabbit already faces this way when the level starts and the
        // wall is behind it.
        f.player->faceRight = c.faceRight;
        c.build(f);
        f.Activate();
        f.Tap();  // the start tap
        f.Frame(wall ? 2 : 10);
        if (wall) {
            ASSERT_TRUE(f.player->groundState.backWallTouch) << c.type;
        }
        c.act(f);
        // Checks all seven types, so a jump that also showed a wrong dust fails. Wrapping c.type
        // in a string compares the text and not the pointers.
        for (const char* other : kDustTypes)
            EXPECT_EQ(ActiveCopies(*f.player, other), other == std::string(c.type) ? 1 : 0)
                << c.type << " showed " << other;
        // This was the first jump of the level, so its dust is the first entry of the pool.
        const engine::Vec3 d = (*f.player->DustPool(c.type))[0]->transform().position();
        EXPECT_NEAR(d.x, f.RabbitPos().x + c.offset.x, 1e-3) << c.type;
        EXPECT_NEAR(d.y, f.RabbitPos().y + c.offset.y, 1e-3) << c.type;
    }
}

TEST(PlayerWall, TurnsAtAWallOnTheGround) {
    LevelFixture f;
    f.AddFloor({60 + kTile / 2, 40}, {kTile, 80});
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return !f.player->faceRight; }, 2.0f));
    // Turned in this frame: the sprite shows it at once, the velocity one frame later.
    EXPECT_TRUE(f.sprite->flipX);
    EXPECT_EQ(f.player->groundState.faceInt, -1);
    EXPECT_GT(f.RabbitVelocity().x, 0.0f);
    f.Seconds(0.5f);
    EXPECT_FALSE(f.player->faceRight);
    EXPECT_NEAR(f.RabbitVelocity().x, -kRunSpeed, 1.0f);
    EXPECT_LT(f.RabbitPos().x, 40.0f);
}

TEST(PlayerWall, SlideThenWallJumpWithTheBlockedBackProbes) {
    LevelFixture f;
    // The near side of the wall: adding half a tile below gives the tile's centre.
    const float wallX = 80;
    f.AddFloor({wallX + kTile / 2, 100}, {kTile, 200});
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return f.RabbitPos().x > wallX - 45; }, 2.0f));
    f.Tap();  // jump toward the wall: it is met in the air
    // The rabbit turns when it meets the wall, so during the slide the wall is sensed behind it.
    ASSERT_TRUE(f.RunUntil(
        [&] { return f.player->groundState.backWallTouch && !f.player->groundState.groundTouch; }, 1.5f));
    // The velocity follows the turn one frame later, so the slide speed can only be read after
    // this step.
    f.Frame();
    EXPECT_FALSE(f.player->faceRight);
    EXPECT_NEAR(f.RabbitVelocity().x, 0, 1e-3);
    EXPECT_NEAR(f.RabbitVelocity().y, -kSlideSpeed, 1e-3);
    // The speed is the same five frames on, so gravity does not build up during a slide.
    f.Frame(5);
    EXPECT_NEAR(f.RabbitVelocity().y, -kSlideSpeed, 1e-3);
    EXPECT_FALSE(f.player->doubleJump);

    f.Tap();
    EXPECT_TRUE(f.player->blockBackRaycast);
    EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce);
    // The rabbit has turned to face left, so the jump carries it away from the wall at full run
    // speed.
    EXPECT_NEAR(f.RabbitVelocity().x, -kRunSpeed, 1e-3);
    EXPECT_EQ(ActiveCopies(*f.player, "wJumpR"), 1);
    // While the back probes still reach the wall: no new slide, and a tap is another wall jump.
    f.Frame();
    ASSERT_TRUE(f.player->groundState.backWallTouch);
    EXPECT_NEAR(f.RabbitVelocity().x, -kRunSpeed, 1e-3);
    f.Tap();
    EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce);
    // The first puff is still showing, so the second wall jump took another copy from the pool.
    EXPECT_EQ(ActiveCopies(*f.player, "wJumpR"), 2);
}

TEST(PlayerWall, SlideStandsStillWhilePaused) {
    LevelFixture f;
    f.AddFloor({kTile / 2 - 6.5f - kTile, 100}, {kTile, 200});  // a wall right behind the rabbit
    f.Activate();
    f.rabbit->transform().SetPosition({0, 60, 0});
    // With pauseInt at 0 the slide has no speed; with 1, set below, it runs at kSlideSpeed. No
    // start tap is needed for either.
    f.player->pauseInt = 0;
    f.Frame(3);
    ASSERT_TRUE(f.player->groundState.backWallTouch);
    EXPECT_NEAR(f.RabbitVelocity().y, 0, 1e-3);
    f.player->pauseInt = 1;
    f.Frame();
    EXPECT_NEAR(f.RabbitVelocity().y, -kSlideSpeed, 1e-3);
}

TEST(PlayerAnimation, ParametersFollowTheSensingAndTheBody) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    EXPECT_TRUE(f.rabbitAnim->GetBool("touchFloor"));
    EXPECT_FALSE(f.rabbitAnim->GetBool("touchWall"));
    EXPECT_NEAR(f.rabbitAnim->GetFloat("xSpeed"), kRunSpeed, 1.0f);
    EXPECT_EQ(f.rabbitAnim->GetInteger("doubleJump"), 0);
    f.Tap();
    // The animator shows the jump's upward speed only after a further frame.
    f.Frame();
    EXPECT_GT(f.rabbitAnim->GetFloat("ySpeed"), 100.0f);
}
