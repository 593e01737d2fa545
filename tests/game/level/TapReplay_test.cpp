#include "game/level/TapReplay.h"

#include <vector>

#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"

using level_test::LevelFixture;

namespace {

// Start tap, a run into the spikes, the checkpoint behind them: one death, one continue.
void BuildSpikeRun(LevelFixture& f) {
    f.AddCheckpoint(1, {90, 15});
    f.AddBox("Spikes", "Obstacle", {150, 3}, {6, 6}, true);
    f.AddPortal({230, 15});
    // The level's interface wires its Continue button as the game's does.
    game::UI* ui = f.ui;
    f.continueButton->clicked.Subscribe(nullptr, [ui] { ui->Continue(); });
    f.Activate();
}

int Now(LevelFixture& f) {
    return f.engine->frameCount();
}

}  // namespace

// A run's tap on the game-over panel presses Continue, as a player's does; a tap at a fixed point
// (where the run taps otherwise) leaves the panel up. The taps that made the run, replayed as one
// list in a fresh level, die, continue and reach the portal.
TEST(TapReplay, ATapOfTheRunContinuesOnTheGameOverPanelAndOneListPlaysThroughTheDeath) {
    std::vector<int> taps;
    {
        LevelFixture f;
        BuildSpikeRun(f);
        game::TapReplay replay;
        replay.Attach(*f.engine);
        taps.push_back(Now(f) + 10);
        replay.Tap(taps.back());
        game::TapReplay::Outcome out = replay.Play(*f.engine, Now(f) + 600);
        ASSERT_TRUE(out.dead);  // nothing left to continue with: the replay stops at the death
        EXPECT_FALSE(out.portal);
        ASSERT_TRUE(f.RunUntil([&] { return f.continueButton->IsInteractable(); }, 4.0f));
        ASSERT_GE(game::TapReplay::ContinueButtonOf(f.ui).x, 0);

        replay.Tap(Now(f) + 1, game::TapReplay::kTapPixels);
        f.Frame(3);
        EXPECT_TRUE(f.player->gameOver);
        EXPECT_TRUE(f.gameOverPanel->activeSelf());

        taps.push_back(Now(f) + 1);
        replay.Tap(taps.back());
        f.Frame(3);
        EXPECT_FALSE(f.player->gameOver);

        f.Seconds(1.1f);  // a continue holds the start tap back for a second
        taps.push_back(Now(f) + 1);
        replay.Tap(taps.back());
        f.Frame();
        ASSERT_FALSE(f.player->playerStop);
        ASSERT_TRUE(f.RunUntil([&] { return f.RabbitPos().x > 118; }, 2.0f));
        taps.push_back(Now(f) + 1);  // over the spikes
        replay.Tap(taps.back());
        out = replay.Play(*f.engine, Now(f) + 600);
        ASSERT_TRUE(out.portal);
    }

    LevelFixture f;
    BuildSpikeRun(f);
    game::TapReplay replay(taps);
    replay.Attach(*f.engine);
    const game::TapReplay::Outcome out = replay.Play(*f.engine, Now(f) + 1200);
    EXPECT_TRUE(out.portal);
    EXPECT_FALSE(out.dead);
    EXPECT_EQ(f.player->activeCheckpoint, 1);
}

// Taps in frames one after another are each a press of their own, and a tap queued for a frame
// already past is pressed at once rather than lost.
TEST(TapReplay, TapsInNeighbouringFramesAndLateTapsAreEachPressed) {
    LevelFixture f;
    f.Activate();
    game::TapReplay replay;
    replay.Attach(*f.engine);
    f.Frame(10);
    const int start = Now(f) + 1;
    replay.Tap(start);
    f.Frame();
    ASSERT_FALSE(f.player->playerStop);  // the start tap
    f.Frame(20);
    ASSERT_TRUE(f.player->groundState.groundTouch);
    auto pressesIn = [&](int frames) {
        int presses = 0;
        for (int i = 0; i < frames; ++i) {
            f.Frame();
            if (f.engine->GetSystem<engine::Input>().pointerPressed()) ++presses;
        }
        return presses;
    };
    replay.Tap(Now(f) + 1);
    replay.Tap(Now(f) + 2);
    EXPECT_TRUE(replay.TapsAfter(Now(f)));
    EXPECT_EQ(pressesIn(4), 2);
    EXPECT_FALSE(replay.TapsAfter(Now(f)));
    replay.Tap(Now(f) - 5);  // already past
    EXPECT_EQ(pressesIn(1), 1);
}
