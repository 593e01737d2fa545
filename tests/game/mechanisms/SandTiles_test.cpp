/*
 * Checks the life of a crumbling floor tile: a landing or a direct DestroyTile() starts the
 * crumble, the tile goes inactive half a second later, and a continue brings it back. AddSand
 * builds a solid box with an animator and the controller, and returns the three handles the tests
 * read. Only the first test uses a real landing; the others call DestroyTile() on tiles placed
 * away from the rabbit, so that timing and restoring are checked alone. Waits are chosen just
 * before and just after the half second.
 */
#include <gtest/gtest.h>

#include "MechanismsSupport.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "game/hud/UI.h"
#include "game/level/SandTilesController.h"
#include "game/player/PlayerController.h"

using level_test::kFrame;
using level_test::kTile;
using level_test::LevelFixture;
using level_test::Part;
using level_test::Parts;
using mech_test::AddAnimator;

namespace {

// A tile's own timing needs no rabbit and no interface; the continue comes from the game's own
// interface prefab.
const Parts kTilesOnly{Part::None, Part::None};
// Needed by the tests that call f.ui->Continue().
const Parts kWithInterface{Part::None, Part::Prefab};

struct Tile {
    engine::GameObject* go;
    game::SandTilesController* sand;
    engine::Animator* anim;
};

Tile AddSand(LevelFixture& f, engine::Vec2 center) {
    // The box is left solid, without the extra true that the trigger boxes in these tests pass,
    // because the rabbit has to land on it.
    engine::GameObject* go = f.AddBox("Sand", "Floor", center, {kTile, kTile});
    engine::Animator* a = AddAnimator(go);
    return {go, go->AddComponent<game::SandTilesController>(), a};
}

}  // namespace

TEST(SandTile, LandingCrumblesItAndHalfASecondLaterItIsGone) {
    LevelFixture f({0, 20}, /*withFloor=*/false);
    auto* feet = f.rabbit->AddComponent<engine::CircleCollider2D>();  // a second collider of the rabbit
    // Radius 5 at offset -3 reaches 8 below the rabbit's centre, low enough to take part in the
    // landing.
    feet->radius = 5;
    feet->offset = {0, -3};
    Tile tile = AddSand(f, {18, -kTile / 2});  // where the rabbit comes down after the start tap
    // This floor starts at x = 27, where the tile ends. A rabbit left of 27 can therefore only
    // have come down on the tile, as the fixture's own floor is switched off.
    f.AddFloor({27 + 200, -kTile / 2}, {400, kTile});
    f.Activate();
    f.Tap();
    ASSERT_TRUE(f.RunUntil([&] { return tile.sand->isDestroyed(); }, 2.0f));
    EXPECT_LT(f.RabbitPos().x, 27.0f);  // it landed on the tile
    EXPECT_TRUE(tile.anim->GetTrigger("Destroy"));
    EXPECT_FALSE(tile.sand->isReseted());
    // 0.45 s and then 0.1 s more put the checks at 0.45 and 0.55 s, one on either side of the half
    // second.
    f.Seconds(0.45f);
    EXPECT_TRUE(tile.go->activeSelf());  // crumbling, still solid
    EXPECT_NE(engine::Physics2D::OverlapPoint({18, -kTile / 2}), nullptr);
    f.Seconds(0.1f);
    EXPECT_FALSE(tile.go->activeSelf());
    EXPECT_EQ(engine::Physics2D::OverlapPoint({18, -kTile / 2}), nullptr);
}

TEST(SandTile, ASecondLandingWithinTheCrumbleStartsNoSecondCrumble) {
    LevelFixture f(kTilesOnly);
    Tile tile = AddSand(f, {400, 50});
    f.Activate();
    tile.sand->DestroyTile();
    f.Seconds(0.3f);
    tile.sand->DestroyTile();  // landed again 0.3 s in
    // Now 0.45 s after the first landing. A restarted timer would end at 0.3 + 0.5 = 0.8 s, so the
    // tile being gone at 0.55 s rules that out.
    f.Seconds(0.15f);
    EXPECT_TRUE(tile.go->activeSelf());
    f.Seconds(0.1f);  // 0.5 s after the first landing, not after the second
    EXPECT_FALSE(tile.go->activeSelf());
    f.Seconds(1.0f);
    EXPECT_FALSE(tile.go->activeSelf());
}

TEST(SandTile, ContinueRestoresEveryCrumbledTileWholeAndLeavesTheOthersUntouched) {
    LevelFixture f(kWithInterface);
    Tile early = AddSand(f, {400, 50});
    Tile late = AddSand(f, {500, 50});
    Tile never = AddSand(f, {600, 50});
    f.Activate();
    early.sand->DestroyTile();
    // The long gap shows that a continue restores tiles however long ago they crumbled.
    f.Seconds(10.0f);
    late.sand->DestroyTile();
    f.Seconds(0.6f);
    ASSERT_FALSE(early.go->activeSelf());
    ASSERT_FALSE(late.go->activeSelf());

    f.ui->Continue();
    EXPECT_EQ(f.continueCount, 1);
    for (const Tile* t : {&early, &late}) {
        EXPECT_TRUE(t->go->activeSelf());
        EXPECT_FALSE(t->sand->isDestroyed());
        EXPECT_TRUE(t->sand->isReseted());
        EXPECT_FALSE(t->anim->GetTrigger("Destroy"));  // the animation starts over, whole
    }
    EXPECT_TRUE(never.go->activeSelf());
    EXPECT_FALSE(never.sand->isDestroyed());
    // `reseted` marks a tile that a continue has really restored, so one that was never touched
    // keeps false.
    EXPECT_FALSE(never.sand->isReseted());

    // A second continue without a new crumble changes nothing; a new crumble clears `reseted`.
    f.ui->Continue();
    EXPECT_TRUE(early.sand->isReseted());
    EXPECT_TRUE(early.go->activeSelf());
    early.sand->DestroyTile();
    EXPECT_FALSE(early.sand->isReseted());
    f.Seconds(0.6f);
    EXPECT_FALSE(early.go->activeSelf());
    f.ui->Continue();
    EXPECT_TRUE(early.go->activeSelf());
}

TEST(SandTile, PassingACheckpointRestoresNothing) {
    LevelFixture f;
    Tile tile = AddSand(f, {400, 50});
    f.AddCheckpoint(1, {40, 15});
    f.Activate();
    tile.sand->DestroyTile();
    f.Tap();
    // One second covers both the half second of the crumble and the run to the checkpoint at x =
    // 40.
    f.Seconds(1.0f);
    ASSERT_EQ(f.player->activeCheckpoint, 1);
    EXPECT_FALSE(tile.go->activeSelf());
}

TEST(SandTile, AContinueDuringTheCrumbleKeepsTheTile) {
    LevelFixture f(kWithInterface);
    Tile tile = AddSand(f, {400, 50});
    f.Activate();
    tile.sand->DestroyTile();
    f.Seconds(0.2f);
    f.ui->Continue();
    // The wait runs past the 0.5 s mark of the interrupted crumble: its pending removal must not
    // take the restored tile away.
    f.Seconds(1.0f);
    EXPECT_TRUE(tile.go->activeSelf());
    EXPECT_FALSE(tile.sand->isDestroyed());
    // It can crumble again.
    tile.sand->DestroyTile();
    f.Seconds(0.6f);
    EXPECT_FALSE(tile.go->activeSelf());
}
