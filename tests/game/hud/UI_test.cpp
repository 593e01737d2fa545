/*
 * Drives the level's interface through a complete LevelFixture and checks what the player would
 * see together with what is stored. Most tests activate the fixture, set the run's state directly
 * on the player, the interface or the store, call the method behind a button and let frames pass.
 * Activation comes first, because the tests overwrite values on a level that is already live.
 * Saved data is looked at in two places: the store object changes within the call, while
 * KeyValueStore is read after one more frame. Delays are checked shortly before and after they are
 * due, so changing a duration in the interface means changing the waits here.
 */
#include "game/hud/UI.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

using level_test::LevelFixture;

namespace {

engine::Animator* AnimOf(engine::GameObject* go) {
    return go->GetComponent<engine::Animator>();
}

}  // namespace

TEST(HudCounters, ReadZeroUntilTheFirstTapThenTheCounts) {
    LevelFixture f;
    f.Activate();
    // Set after activation, so the "x7" below shows that the counter takes its number from the
    // store no earlier than this, while the text still reads the plain "0" until the tap.
    f.store->carrots = 7;
    EXPECT_EQ(f.carrotTxt->text, "0");
    EXPECT_EQ(f.keysTxt->text, "0");
    EXPECT_FALSE(f.pausebutton->activeSelf());
    EXPECT_FALSE(f.gameOverPanel->activeSelf());
    EXPECT_FALSE(f.endLevelPanel->activeSelf());
    EXPECT_FALSE(f.pausePanel->activeSelf());
    f.Tap();
    EXPECT_EQ(f.carrotTxt->text, "x7");
    EXPECT_EQ(f.keysTxt->text, "x0");
    f.player->carrotCollisionEvent.Raise();  // the interface's subscription refreshes the counter
    EXPECT_TRUE(LevelFixture::Triggered(AnimOf(f.carrotCounter), "Earn"));
}

// Hiding is delayed, so showing a counter again has to cancel the hide still pending. The hide is
// asked for at 0 s and the show at 0.5 s; the check at 1.5 s is well past the time when the first
// hide would have taken effect. The last part hides once more with no show after it, to prove that
// hiding still works.
TEST(HudCounters, ACounterShownAgainSoonAfterHidingStaysShown) {
    LevelFixture f;
    f.Activate();
    f.ui->HideCarrotCounter();
    f.ui->HideKeysCounter();
    f.Seconds(0.5f);
    f.ui->ShowCarrotCounter();
    f.ui->ShowKeysCounter();
    f.Seconds(1.0f);
    EXPECT_TRUE(f.carrotCounter->activeSelf());
    EXPECT_TRUE(f.keysCounter->activeSelf());
    f.ui->HideCarrotCounter();
    f.Seconds(1.1f);
    EXPECT_FALSE(f.carrotCounter->activeSelf());
}

TEST(HudPause, PauseFreezesAndResumeWaitsForATap) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    f.ui->ShowPausePanel();
    EXPECT_TRUE(f.player->gamePaused);
    EXPECT_TRUE(f.player->playerStop);
    EXPECT_EQ(f.player->pauseInt, 0);
    EXPECT_EQ(f.rb->gravityScale, 0.0f);
    EXPECT_EQ(f.RabbitVelocity().x, 0.0f);
    EXPECT_TRUE(f.pausePanel->activeSelf());
    EXPECT_EQ(f.pauseOnCount, 1);
    f.Tap();
    EXPECT_TRUE(f.player->playerStop);  // no start tap while the panel is open

    f.ui->HidePausePanel();
    // The panel is still up 0.75 s after the resume and gone by 0.85 s. Closing it ends the pause
    // but does not set the rabbit running: the start prompt comes back, and only the next tap
    // clears playerStop.
    f.Seconds(0.75f);
    EXPECT_TRUE(f.pausePanel->activeSelf());
    f.Seconds(0.1f);
    EXPECT_FALSE(f.pausePanel->activeSelf());
    EXPECT_FALSE(f.player->gamePaused);
    EXPECT_TRUE(f.tapToStart->activeSelf());
    EXPECT_TRUE(LevelFixture::Triggered(f.rabbitAnim, "Idle"));
    f.Tap();
    EXPECT_FALSE(f.player->playerStop);
    EXPECT_EQ(f.player->pauseInt, 1);
    EXPECT_EQ(f.pauseOffCount, 2);
    EXPECT_TRUE(f.pausebutton->activeSelf());
}

TEST(HudPause, RefusedWhilePausedDeadOrFinished) {
    struct Case {
        const char* name;
        std::function<void(LevelFixture&)> state;
    };
    const Case cases[] = {
        {"already paused", [](LevelFixture& f) { f.ui->ShowPausePanel(); }},
        {"dead", [](LevelFixture& f) { f.player->gameOver = true; }},
        {"level finished", [](LevelFixture& f) { f.player->lvlCompleted = true; }},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.Activate();
        f.StartRun();
        c.state(f);
        // Read after the state is set up, because the first case pauses once itself. There the
        // count is already raised and must not rise again with the second call.
        const int before = f.pauseOnCount;
        f.ui->ShowPausePanel();
        EXPECT_EQ(f.pauseOnCount, before) << c.name;
    }
}

TEST(HudPause, TheApplicationGoingToTheBackgroundPauses) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    // Stands in for the platform's notice that the app left the foreground; it must end in the
    // same paused state as the button, with one pause event.
    f.engine->SetApplicationPaused(true);
    EXPECT_TRUE(f.player->gamePaused);
    EXPECT_EQ(f.pauseOnCount, 1);
}

TEST(HudEndLevel, KeyUnlocksFollowThePanelAt0Point7And1Point2Seconds) {
    for (int keys : {0, 2, 3}) {
        LevelFixture f;
        f.Activate();
        f.ui->keysCollected = keys;
        f.ui->ShowEndLevelPanel();
        const double t0 = engine::Time::timeAsDouble();
        EXPECT_TRUE(f.endLevelPanel->activeSelf());
        // Waits for a moment counted from t0 rather than for a further length of time, so the
        // rounding to whole frames does not add up from one check to the next.
        auto until = [&](double t) { f.RunUntil([&] { return engine::Time::timeAsDouble() >= t0 + t; }); };
        auto unlocked = [&](int i) { return LevelFixture::Triggered(AnimOf(f.lvlEndKey[i]), "unlock"); };
        until(0.65);
        EXPECT_FALSE(unlocked(0)) << keys;
        until(0.75);
        EXPECT_EQ(unlocked(0), keys >= 1) << keys;
        EXPECT_FALSE(unlocked(1)) << keys;
        until(1.25);
        EXPECT_EQ(unlocked(1), keys >= 2) << keys;
        EXPECT_FALSE(unlocked(2)) << keys;
        until(1.75);
        EXPECT_EQ(unlocked(2), keys >= 3) << keys;
    }
}

// NextLevel either opens the rating window or leaves the level, never both. Level 2 shows that the
// level decides, and level 1 with the rated mark set shows that having rated suppresses the
// window.
TEST(HudEndLevel, RateWindowAfterLevels1And3UntilRated) {
    struct Case {
        int level;
        int rated;
        bool window;
    };
    for (Case c : {Case{1, 0, true}, Case{3, 0, true}, Case{2, 0, false}, Case{1, 1, false}}) {
        LevelFixture f({0, 8.2f}, true, c.level);
        f.AddPortal({500, 15});
        f.Activate();
        f.store->gameRated = c.rated;
        f.ui->carrotsCollected = 4;
        f.ui->NextLevel();
        EXPECT_EQ(f.rateGroup->alpha == 1.0f, c.window) << c.level << " " << c.rated;
        EXPECT_EQ(f.ui->leavingLevel(), !c.window);
        // Carrots are banked on leaving, not on pressing next: while the window is open the store
        // still holds 0, and the 4 arrive once ExitRateWindow leaves.
        EXPECT_EQ(f.store->carrots, c.window ? 0 : 4);
        if (!c.window) continue;
        EXPECT_TRUE(f.rateGroup->interactable);
        EXPECT_TRUE(f.rateGroup->blocksRaycasts);
        EXPECT_TRUE(AnimOf(f.panelRate)->IsInState("Window_Rate_Show"));

        f.ui->ExitRateWindow();  // not now: to the map, and the window comes again next time
        EXPECT_TRUE(f.ui->leavingLevel());
        EXPECT_EQ(f.store->carrots, 4);
        EXPECT_EQ(f.store->gameRated, 0);
        EXPECT_TRUE(f.store->startMenuFromMap);
        // Time for the window to fade out. Besides being invisible it must stop taking input, or
        // it would go on catching presses meant for what lies beneath.
        f.Seconds(1.05f);
        EXPECT_EQ(f.rateGroup->alpha, 0.0f);
        EXPECT_FALSE(f.rateGroup->interactable);
        EXPECT_FALSE(f.rateGroup->blocksRaycasts);
    }
}

TEST(HudEndLevel, RatingRemembersItAndOpensTheStorePage) {
    LevelFixture f({0, 8.2f}, true, 1);
    f.AddPortal({500, 15});
    f.Activate();
    // The list of opened pages is static and may hold entries from earlier tests, so only its
    // growth is compared.
    const size_t opened = engine::Application::openedURLs().size();
    f.ui->NextLevel();
    f.ui->RateGame();
    EXPECT_EQ(f.store->gameRated, 1);
    // The rated mark is in the store object at once; the frame lets it reach KeyValueStore.
    f.Frame();
    EXPECT_EQ(engine::KeyValueStore::Current().GetInt("GRated"), 1);
    ASSERT_EQ(engine::Application::openedURLs().size(), opened + 1);
    EXPECT_EQ(engine::Application::openedURLs().back(), "https://store.example.org/quickhop");
    f.ui->RateGame();  // a second press while leaving does nothing
    EXPECT_EQ(engine::Application::openedURLs().size(), opened + 1);
}

// Going on to the next level keeps the larger of the stored and the collected keys: 3 against 1
// stays 3, and 1 against 2 becomes 2. Restart and map leave the record alone even when the run was
// better, as with 1 stored and 3 collected. The carrots go from 100 to 106 whichever way the level
// is left.
TEST(HudLeaving, BestKeysOnlyThroughTheLevelFinishAndCarrotsAlwaysBanked) {
    struct Case {
        const char* how;
        int stored, run, expected;
    };
    const Case cases[] = {
        {"next", 3, 1, 3},
        {"next", 1, 2, 2},
        {"restart", 1, 3, 1},
        {"map", 0, 2, 0},
    };
    for (const Case& c : cases) {
        LevelFixture f;
        f.AddPortal({500, 15});
        f.Activate();
        f.store->keys[5] = c.stored;
        f.store->carrots = 100;
        f.ui->keysCollected = c.run;
        f.ui->carrotsCollected = 6;
        const std::string how = c.how;
        if (how == "next") f.ui->NextLevel();
        if (how == "restart") f.ui->Restart();
        if (how == "map") f.ui->BackToMap();
        EXPECT_EQ(f.store->keys[5], c.expected) << c.how << " " << c.stored << " " << c.run;
        EXPECT_EQ(f.store->carrots, 106) << c.how;
        EXPECT_EQ(f.store->startMenuFromMap, how != "restart") << c.how;
        f.Frame();
        EXPECT_EQ(engine::KeyValueStore::Current().GetInt("Carrots"), 106) << c.how;
    }
}

// The mixed pairs matter as much as the repeated ones: leaving by one button has to block the
// others too. 10 carrots and 5 from the run give 15; a second banking would give 20.
TEST(HudLeaving, ASecondPressWhileLeavingBanksNothingMore) {
    const char* presses[][2] = {
        {"restart", "restart"}, {"map", "map"}, {"next", "next"}, {"restart", "map"}, {"next", "restart"}};
    for (auto& p : presses) {
        LevelFixture f;
        f.AddPortal({500, 15});
        f.Activate();
        f.store->carrots = 10;
        f.ui->carrotsCollected = 5;
        for (const char* press : p) {
            const std::string s = press;
            if (s == "restart") f.ui->Restart();
            if (s == "map") f.ui->BackToMap();
            if (s == "next") f.ui->NextLevel();
        }
        EXPECT_EQ(f.store->carrots, 15) << p[0] << " then " << p[1];
    }
}

TEST(HudGameOver, ContinueIsOfferedOnlyAfterACheckpointAndRepeats) {
    LevelFixture f;
    f.AddPortal({500, 15});
    f.Activate();
    f.StartRun();
    f.player->Death();
    f.player->gameOver = true;
    f.Seconds(2.1f);
    EXPECT_TRUE(f.gameOverPanel->activeSelf());
    EXPECT_FALSE(f.continueButton->interactable);
    f.ui->Continue();  // the rabbit stays where it is

    // Two rounds, because a continue must leave everything ready for the next death: the panel
    // closes, gameOver is cleared, and the button is offered again.
    for (int round = 0; round < 2; ++round) {
        f.player->activeCheckpoint = 1;
        f.player->Death();
        f.player->gameOver = true;
        f.Seconds(2.1f);
        EXPECT_TRUE(f.continueButton->interactable) << round;
        f.ui->Continue();
        // The Continue call made before the loop, without a checkpoint, is already in the count,
        // so the first round expects 2 and the second 3.
        EXPECT_EQ(f.continueCount, round + 2);
        EXPECT_FALSE(f.player->gameOver);
        f.Seconds(0.6f);
        EXPECT_FALSE(f.gameOverPanel->activeSelf());
    }
}
