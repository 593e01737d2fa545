/*
 * Checks what touching a checkpoint or the portal does to the run, the saved progress and the
 * panels. Some tests let the rabbit run into objects placed along its way; others put the portal
 * at 500, out of reach, and raise the player's portal event by hand to test the subscription
 * alone. Progress is written to the store within the event and read from KeyValueStore a frame
 * later.
 */
#include <string>

#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/KeyValueStore.h"
#include "game/hud/UI.h"
#include "game/level/CheckpointController.h"
#include "game/level/PortalController.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

using level_test::kJumpForce;
using level_test::LevelFixture;

TEST(Checkpoint, TheLastOneTouchedIsActive) {
    LevelFixture f;
    // Number 2 stands nearer than number 1, so the rabbit meets them in falling order. This shows
    // that the latest touch wins, not the higher number.
    f.AddCheckpoint(2, {30, 15}, -1);
    f.AddCheckpoint(1, {60, 15}, 1);
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->activeCheckpoint == 2; }, 2.0f));
    EXPECT_EQ(f.player->checkPointSide, -1);
    ASSERT_TRUE(f.RunUntil([&] { return f.player->activeCheckpoint == 1; }, 2.0f));
    EXPECT_EQ(f.player->checkPointSide, 1);
}

TEST(Portal, CompletionSavesAtOnceShowsThePanelAt1sAndHaltsAt2s) {
    LevelFixture f;
    auto* portal = f.AddPortal({60, 15});
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->lvlCompleted; }, 2.0f));
    // The delays count from completion, and each is checked 0.05 s before and after it is due, at
    // 1 s for the panel and 2 s for the halt.
    const float t0 = engine::Time::time();
    EXPECT_EQ(f.portalCount, 1);
    EXPECT_TRUE(LevelFixture::Triggered(portal->GetComponent<engine::Animator>(), "Close"));
    EXPECT_EQ(f.store->levelsState[5], 1);
    f.Frame();
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("LevelsState5"), 1);

    // Running on without jumping until it is halted.
    f.Tap();
    // A jump would set the upward speed near kJumpForce, so staying more than 1 below it shows
    // that the tap was ignored.
    EXPECT_LT(f.RabbitVelocity().y, kJumpForce - 1);
    f.RunUntil([&] { return engine::Time::time() >= t0 + 0.95f; });
    EXPECT_FALSE(f.endLevelPanel->activeSelf());
    f.RunUntil([&] { return engine::Time::time() >= t0 + 1.05f; });
    EXPECT_TRUE(f.endLevelPanel->activeSelf());
    EXPECT_FALSE(f.player->playerStop);
    f.RunUntil([&] { return engine::Time::time() >= t0 + 1.95f; });
    EXPECT_FALSE(f.player->playerStop);
    EXPECT_GT(f.RabbitVelocity().x, 10.0f);
    f.RunUntil([&] { return engine::Time::time() >= t0 + 2.05f; });
    EXPECT_TRUE(f.player->playerStop);
}

TEST(Portal, CompletingAgainWritesAndSavesAgain) {
    LevelFixture f;
    f.AddPortal({500, 15});
    f.Activate();
    f.store->levelsState[5] = 1;
    f.player->portalCollisionEvent.Raise();
    EXPECT_EQ(f.store->levelsState[5], 1);
    f.Frame();
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("LevelsState5"), 1);
}

TEST(Portal, DisabledAndEnabledAgainStaysUnsubscribed) {
    LevelFixture f;
    auto* portal = f.AddPortal({500, 15});
    f.Activate();
    // Disabling drops the portal's subscription and enabling does not restore it, so the event
    // raised afterwards must neither complete the level nor mark it as done.
    portal->gameObject().SetActive(false);
    portal->gameObject().SetActive(true);
    f.player->portalCollisionEvent.Raise();
    EXPECT_FALSE(f.player->lvlCompleted);
    EXPECT_EQ(f.store->levelsState[5], 0);
}

// Past the portal the rabbit runs on for two seconds: a carrot, a key, a hazard's trigger, a solid
// hazard and an enemy's kill on its way change nothing.
TEST(Portal, NothingTouchedAfterThePortalCountsOrHarms) {
    struct Case {
        const char* name;
        bool solidHazard;
        bool enemyKill;
    };
    const Case cases[] = {{"pickups and a hazard's trigger", false, false},
                          {"a solid hazard", true, false},
                          {"an enemy's kill", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFixture f;
        f.AddPortal({40, 15});
        f.AddCarrot({70, 8});
        f.AddKey({90, 8});
        // The last argument makes the box a trigger unless the case wants it solid. It spans 107
        // to 113: a solid one stops the rabbit with its centre short of 107, hence the limit of
        // 98, which still lies beyond the carrot at 70 and the key at 90. Otherwise 115 means that
        // it has passed through.
        f.AddBox("Spikes", "Obstacle", {110, 8}, {6, 16}, !c.solidHazard);
        f.Activate();
        f.StartRun();
        ASSERT_TRUE(f.RunUntil([&] { return f.player->lvlCompleted; }, 2.0f));
        // Called after completion, when a death must no longer count: gameOver stays false and no
        // death event is raised.
        if (c.enemyKill) f.player->Death();
        // The result is not asserted, because against the solid box the rabbit never gets to 130
        // and the wait ends with the halt instead.
        f.RunUntil([&] { return f.RabbitPos().x > 130.0f || f.player->playerStop; }, 2.5f);
        // A solid hazard stops the rabbit (it is no "Floor" to turn at); it ran through the rest.
        EXPECT_GT(f.RabbitPos().x, c.solidHazard ? 98.0f : 115.0f) << "the rabbit reached everything";
        EXPECT_EQ(f.ui->carrotsCollected, 0);
        EXPECT_EQ(f.ui->keysCollected, 0);
        EXPECT_FALSE(f.player->gameOver);
        EXPECT_EQ(f.deathCount, 0);
        EXPECT_TRUE(f.rabbit->CompareTag("MPlayer"));
    }
}
