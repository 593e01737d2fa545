/*
 * Runs the rabbit through carrots and keys and checks that each is counted once, shown in the
 * counter and removed a moment later. Each test places its objects, activates the fixture, starts
 * the run and then advances frames until the pickup is counted or the rabbit dies. The time of the
 * pickup is noted so that the removal can be measured from it.
 */
#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/ui/Text.h"
#include "game/hud/UI.h"
#include "game/level/CarrotController.h"
#include "game/level/KeyController.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

using level_test::LevelFixture;

TEST(Carrot, CountedOnceIntoTheCounterAndRemovedAfter0Point7s) {
    LevelFixture f;
    // Two more colliders on the rabbit overlap the carrot in the same step.
    f.rabbit->AddComponent<engine::CircleCollider2D>()->radius = 5;
    f.rabbit->AddComponent<engine::CircleCollider2D>()->radius = 3;
    // The reference turns false once the object is destroyed, which is how the removal is seen
    // below.
    engine::Ref<engine::GameObject> carrot = &f.AddCarrot({40, 8})->gameObject();
    f.Activate();
    f.store->carrots = 10;
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return f.ui->carrotsCollected > 0; }, 2.0f));
    const float t0 = engine::Time::time();
    EXPECT_EQ(f.ui->carrotsCollected, 1);
    EXPECT_EQ(carrot->tag(), "CarrotCollected");
    EXPECT_TRUE(LevelFixture::Triggered(carrot->GetComponent<engine::Animator>(), "Pick"));
    EXPECT_EQ(f.carrotTxt->text, "x11");  // the banked total plus this attempt's carrots
    EXPECT_TRUE(LevelFixture::Triggered(f.carrotCounter->GetComponent<engine::Animator>(), "Earn"));
    EXPECT_EQ(f.store->carrots, 10);  // not banked yet

    // The two checks close in on 0.7 s from both sides; 0.05 s is three frames at 60 per second,
    // enough to absorb the frame on which the removal falls.
    f.RunUntil([&] { return engine::Time::time() >= t0 + 0.65f; });
    EXPECT_TRUE(carrot);
    f.RunUntil([&] { return engine::Time::time() >= t0 + 0.75f; });
    EXPECT_FALSE(carrot);
    EXPECT_EQ(f.ui->carrotsCollected, 1);
}

TEST(Key, CountedOnceAndRemovedAfter0Point7s) {
    LevelFixture f;
    engine::Ref<engine::GameObject> keyObj = &f.AddKey({40, 8})->gameObject();
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return f.ui->keysCollected > 0; }, 2.0f));
    const float t0 = engine::Time::time();
    EXPECT_EQ(keyObj->tag(), "KeyCollected");
    EXPECT_TRUE(LevelFixture::Triggered(keyObj->GetComponent<engine::Animator>(), "Exit"));
    EXPECT_EQ(f.keysTxt->text, "x1");
    // The object still exists during its exit animation, so the method can be called again before
    // the removal.
    keyObj->GetComponent<game::KeyController>()->KeyCollected();  // a second call counts nothing
    EXPECT_EQ(f.ui->keysCollected, 1);
    f.RunUntil([&] { return engine::Time::time() >= t0 + 0.65f; });
    EXPECT_TRUE(keyObj);
    f.RunUntil([&] { return engine::Time::time() >= t0 + 0.75f; });
    EXPECT_FALSE(keyObj);
    EXPECT_EQ(f.ui->keysCollected, 1);
}

TEST(Carrot, TakenCarrotsStayTakenAfterDeath) {
    LevelFixture f;
    f.AddCarrot({30, 8});
    // The spikes cover x 67 to 73 and the carrot lies at 30, so the rabbit takes the carrot before
    // it dies.
    f.AddBox("Spikes", "Obstacle", {70, 8}, {6, 16}, true);
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return f.player->gameOver; }, 2.0f));
    EXPECT_EQ(f.ui->carrotsCollected, 1);
}
