#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

using level_test::LevelFixture;

// A whole fixture level headless: first tap, a carrot and a key, a checkpoint, a death on the
// spikes, the free continue, a jump over the spikes, the portal, the end-of-level panel with its key
// unlock, and the way back to the map through NextLevel.
TEST(LevelPlaythrough, FromTheFirstTapToTheMap) {
    LevelFixture f;
    f.AddCarrot({30, 8});
    f.AddKey({60, 8});
    f.AddCheckpoint(1, {90, 15});
    f.AddBox("Spikes", "Obstacle", {150, 3}, {6, 6}, true);
    f.AddPortal({230, 15});
    f.Activate();
    f.store->carrots = 20;
    f.store->keys[5] = 0;

    f.Frame(10);
    f.Tap();
    ASSERT_FALSE(f.player->playerStop);
    ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 3.0f));
    EXPECT_EQ(f.ui->carrotsCollected, 1);
    EXPECT_EQ(f.ui->keysCollected, 1);
    EXPECT_EQ(f.player->activeCheckpoint, 1);
    EXPECT_EQ(f.carrotTxt->text, "x21");

    f.Seconds(2.1f);
    ASSERT_TRUE(f.gameOverPanel->activeSelf());
    ASSERT_TRUE(f.continueButton->interactable);
    f.ui->Continue();
    f.Seconds(1.1f);
    f.Tap();
    ASSERT_FALSE(f.player->playerStop);
    ASSERT_TRUE(f.RunUntil([&] { return f.RabbitPos().x > 118; }, 2.0f));
    f.Tap();  // over the spikes
    ASSERT_TRUE(f.RunUntil([&] { return f.player->lvlCompleted; }, 3.0f));
    EXPECT_FALSE(f.player->gameOver);
    EXPECT_EQ(f.store->levelsState[5], 1);

    f.Seconds(1.1f);
    ASSERT_TRUE(f.endLevelPanel->activeSelf());  // opened 1 s after the portal
    f.Seconds(0.65f);                            // the first key unlocks 0.7 s after the panel
    EXPECT_TRUE(LevelFixture::Triggered(f.lvlEndKey[0]->GetComponent<engine::Animator>(), "unlock"));
    f.Seconds(0.3f);  // the portal halts the rabbit 2 s after it entered
    EXPECT_TRUE(f.player->playerStop);

    f.ui->NextLevel();
    f.ui->NextLevel();  // pressed twice: the first press wins
    EXPECT_TRUE(f.ui->leavingLevel());
    EXPECT_TRUE(f.store->startMenuFromMap);
    EXPECT_EQ(f.store->carrots, 21);
    EXPECT_EQ(f.store->keys[5], 1);
    f.Frame();
    auto& kv = engine::KeyValueStore::Current();
    EXPECT_EQ(kv.GetInt("Carrots"), 21);
    EXPECT_EQ(kv.GetInt("Keys5"), 1);
    EXPECT_EQ(kv.GetInt("LevelsState5"), 1);
}
