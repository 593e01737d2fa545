// Level 2 played to its portal several times in one run of the game (in-memory stores): the run's
// time, the best kept in the run store, the end-of-level panel's "New best!", and the stored run
// replayed to the same time and the same end.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TapList.h"
#include "engine/platform/RunStore.h"
#include "engine/ui/Text.h"
#include "game/hud/UI.h"
#include "game/level/BestRun.h"
#include "game/level/RunGhost.h"
#include "game/level/RunRecorder.h"
#include "game/player/PlayerController.h"

namespace {

constexpr int kLevel = 2;
constexpr int kMaxFrames = 9000;

std::vector<int> Taps(const std::string& name) {
    std::string error;
    std::vector<int> taps =
        engine::ReadTapList(std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/" + name + ".taps", &error);
    EXPECT_EQ(error, "");
    return taps;
}

game::RunRecorder* Recorder() {
    return engine::FindObjectOfType<game::RunRecorder>();
}

// What a play came to, read when the end-of-level panel shows its time.
struct Play {
    bool portal = false;
    int portalFrame = 0;
    int time = 0, best = 0;
    bool newBest = false;
    bool badgeShown = false;
    std::string timeText, bestText;
    int keys = 0, carrots = 0;
    engine::Vec2 end{};
    std::vector<engine::Vec2> track;  // the rabbit at the end of every counted frame
    // The ghost, measured against the rabbit's track of an earlier play (when one is given).
    const std::vector<engine::Vec2>* ghostOf = nullptr;
    int ghostShownBeforeStart = 0, ghostFrames = 0, ghostMissing = 0;
    float ghostError = 0;
};

// Loads level 2 again (after the first play) and runs its first frame; returns the engine frame
// that is the level's frame 1.
int StartLevel(levelbot::LevelSession& s, bool again) {
    if (again) {
        const int before = Recorder() ? Recorder()->firstFrame() : -1;
        EXPECT_TRUE(engine::SceneManager::LoadScene(kLevel + 1));
        do s.Frame();
        while (!(Recorder() && Recorder()->firstFrame() > before));
    } else {
        s.Frame();
    }
    return Recorder()->firstFrame();
}

// Runs one frame and notes where the rabbit is whenever the run's clock moved (and at the start tap).
void Frame(levelbot::LevelSession& s, Play& play) {
    s.Frame();
    game::RunRecorder* r = Recorder();
    if (r->started() && r->runFrames() + 1 != static_cast<int>(play.track.size())) {
        play.track.push_back(s.RabbitPos());
    }
    const game::RunGhost* ghost = r->runGhost();
    if (!ghost || r->finished()) return;
    if (!r->started()) {
        play.ghostShownBeforeStart += ghost->shown() ? 1 : 0;
        return;
    }
    if (!play.ghostOf || r->runFrames() + 1 >= static_cast<int>(play.ghostOf->size())) return;
    if (!ghost->shown()) {
        ++play.ghostMissing;
        return;
    }
    ++play.ghostFrames;
    const engine::Vec2 at = ghost->transform().position().xy();
    const engine::Vec2 was = (*play.ghostOf)[static_cast<size_t>(r->runFrames())];
    play.ghostError = std::max({play.ghostError, std::abs(at.x - was.x), std::abs(at.y - was.y)});
}

// Runs the level until the end-of-level panel has shown the time (or the frames run out).
Play Finish(levelbot::LevelSession& s, Play play) {
    game::RunRecorder* r = Recorder();
    game::PlayerController* p = s.player();
    while (s.frame() < kMaxFrames && !r->finished()) Frame(s, play);
    play.portal = p->lvlCompleted;
    play.portalFrame = s.frame();
    play.time = r->runFrames();
    play.best = r->bestFrames();
    play.newBest = r->newBest();
    play.end = s.RabbitPos();
    play.keys = s.ui()->keysCollected;
    play.carrots = s.ui()->carrotsCollected;
    for (int i = 0; i < 90; ++i) s.Frame();  // the panel opens a second after the portal
    engine::GameObject* badge = engine::Find("LevelUI/EndLevelPanel/Window/NewBest");
    play.badgeShown = badge && badge->activeInHierarchy();
    if (s.ui()->endTimeTxt) play.timeText = s.ui()->endTimeTxt->text;
    if (s.ui()->endBestTxt && s.ui()->endBestTxt->gameObject().activeInHierarchy())
        play.bestText = s.ui()->endBestTxt->text;
    return play;
}

Play PlayTaps(levelbot::LevelSession& s, bool again, const std::vector<int>& taps,
              const std::vector<game::BestRun::KeyPress>& keys = {},
              const std::vector<engine::Vec2>* ghostOf = nullptr) {
    const int first = StartLevel(s, again);
    for (int t : taps) s.TapAt(first - 1 + t);
    for (const auto& k : keys) s.KeyAt(first - 1 + k.frame, k.key);
    Play play;
    play.ghostOf = ghostOf;
    return Finish(s, std::move(play));
}

// The checkpoint runs were recorded from a continue made on the level's first frame that shows the
// prompt (see LevelSession::StartAtCheckpoint). Measured in a session of its own: one game at a time.
int PromptFrame() {
    levelbot::LevelSession probe(kLevel);
    game::PlayerController* q = probe.player();
    do probe.Frame();
    while (!(q->tapToStartText && q->tapToStartText->activeInHierarchy()));
    return probe.frame();
}

// The recorded run, but past checkpoint 1 the player stops tapping and the rabbit dies; the player
// continues there with Enter on the game-over panel and finishes with the run recorded from that
// checkpoint.
Play PlayWithDeath(levelbot::LevelSession& s, bool again, int promptFrame) {
    const std::vector<int> taps = Taps("level2"), fromFlag = Taps("level2.cp1");
    const int first = StartLevel(s, again);
    for (int t : taps) s.TapAt(first - 1 + t);
    game::PlayerController* p = s.player();
    Play play;
    while (s.frame() < kMaxFrames && p->activeCheckpoint < 1) Frame(s, play);
    s.ClearTaps();
    const int stopped = s.frame();
    while (s.frame() < stopped + 1200 && !p->gameOver) Frame(s, play);
    EXPECT_TRUE(p->gameOver) << "the rabbit did not die without taps";
    // The game-over panel opens two seconds after the death; Enter presses its Continue.
    for (int i = 0; i < 150; ++i) Frame(s, play);
    s.KeyAt(s.frame() + 1, engine::Key::Enter);
    Frame(s, play);
    const int continued = s.frame();
    for (int t : fromFlag) s.TapAt(continued - promptFrame + t);
    return Finish(s, std::move(play));
}

// Plays a stored run in a fresh game, as `quickhop --headless --replay best` does.
Play Replay(const game::BestRun& run) {
    levelbot::LevelSession s(kLevel);
    return PlayTaps(s, false, run.taps, run.keys);
}

void ExpectSameEnd(const Play& a, const Play& b) {
    EXPECT_TRUE(b.portal);
    EXPECT_EQ(b.time, a.time);
    EXPECT_EQ(b.keys, a.keys);
    EXPECT_EQ(b.carrots, a.carrots);
    EXPECT_EQ(b.end.x, a.end.x);
    EXPECT_EQ(b.end.y, a.end.y);
}

}  // namespace

TEST(BestTimes, TheFasterRunIsKeptAndNewBestShowsOnlyWhenTheBestFalls) {
    const int promptFrame = PromptFrame();
    levelbot::LevelSession s(kLevel);
    ASSERT_TRUE(s.loaded()) << s.error();
    const std::vector<int> taps = Taps("level2");

    const Play first = PlayTaps(s, false, taps);
    ASSERT_TRUE(first.portal);
    // From the start tap (frame 2) to the portal (frame 2780), every frame but the two the
    // tutorial window stood open (frames 55 and 56, until the start tap that ran on).
    EXPECT_EQ(first.portalFrame, 2780);
    EXPECT_EQ(first.time, 2780 - 2 - 2);
    EXPECT_TRUE(first.newBest);
    EXPECT_TRUE(first.badgeShown);
    EXPECT_EQ(first.timeText, "Time 46.27");
    const engine::RunStore::Row* row = engine::RunStore::Current().Find(kLevel);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->frames, first.time);

    EXPECT_EQ(first.ghostFrames, 0);  // no best yet, no ghost

    // The next start has the ghost of the first play, frame for frame where the rabbit was then.
    const Play second = PlayTaps(s, true, taps, {}, &first.track);
    ExpectSameEnd(first, second);
    EXPECT_EQ(second.ghostShownBeforeStart, 0);
    EXPECT_EQ(second.ghostMissing, 0);
    // Every frame of the clock but the last (the ghost is in the portal then), and the two frames it
    // stands with the clock at the tutorial window.
    EXPECT_EQ(second.ghostFrames, first.time + 2);
    EXPECT_LT(second.ghostError, 0.01f);
    EXPECT_FALSE(second.newBest);
    EXPECT_FALSE(second.badgeShown);
    EXPECT_EQ(second.bestText, "Best 46.27");

    const Play slower = PlayWithDeath(s, true, promptFrame);
    ASSERT_TRUE(slower.portal);
    EXPECT_GT(slower.time, first.time);  // the death and the run from the flag count
    EXPECT_FALSE(slower.newBest);
    EXPECT_FALSE(slower.badgeShown);
    EXPECT_EQ(slower.best, first.time);
    EXPECT_EQ(engine::RunStore::Current().Find(kLevel)->frames, first.time);

    game::BestRun stored;
    ASSERT_TRUE(game::RunRecorder::LoadStoredBest(kLevel, stored));
    EXPECT_EQ(stored.frames, first.time);
    EXPECT_EQ(stored.taps, taps);  // the taps as the tap list has them, by the level's frames
    EXPECT_TRUE(stored.keys.empty());
    // Where the rabbit was at the start tap and at every counted frame after it.
    ASSERT_EQ(stored.track.size(), first.track.size());
    for (size_t i = 0; i < first.track.size(); ++i) {
        ASSERT_NEAR(stored.track[i].x, first.track[i].x, 0.01f) << "frame " << i;
        ASSERT_NEAR(stored.track[i].y, first.track[i].y, 0.01f) << "frame " << i;
    }
}

// A replay in the window (`--taps`, `--replay best`) plays someone's run, not the player's: timed,
// but never stored and never "New best!".
TEST(BestTimes, ARunThatIsNotThePlayersOwnIsTimedButNeverBecomesTheBest) {
    levelbot::LevelSession s(kLevel);
    ASSERT_TRUE(s.loaded()) << s.error();
    const std::vector<int> taps = Taps("level2");
    game::RunRecorder::SetSavesRuns(false);
    const Play replay = PlayTaps(s, false, taps);
    game::RunRecorder::SetSavesRuns(true);
    ASSERT_TRUE(replay.portal);
    EXPECT_EQ(replay.timeText, "Time 46.27");
    EXPECT_FALSE(replay.newBest);
    EXPECT_FALSE(replay.badgeShown);
    EXPECT_EQ(engine::RunStore::Current().Find(kLevel), nullptr);

    // The player's own play afterwards is the level's first best.
    const Play own = PlayTaps(s, true, taps);
    EXPECT_TRUE(own.newBest);
    ASSERT_NE(engine::RunStore::Current().Find(kLevel), nullptr);
}

TEST(BestTimes, AStoredRunReplaysToTheSameTimeAndEndThreeTimesOutOfThree) {
    struct Case {
        const char* name;
        bool withDeath;
    };
    for (const Case& c : {Case{"the recorded run", false}, Case{"a run with a death and a continue", true}}) {
        SCOPED_TRACE(c.name);
        const int promptFrame = PromptFrame();
        Play played;
        game::BestRun stored;
        {
            levelbot::LevelSession s(kLevel);
            played = c.withDeath ? PlayWithDeath(s, false, promptFrame) : PlayTaps(s, false, Taps("level2"));
            ASSERT_TRUE(played.portal);
            EXPECT_TRUE(played.newBest);
            ASSERT_TRUE(game::RunRecorder::LoadStoredBest(kLevel, stored));
        }
        EXPECT_EQ(stored.keys.size(), c.withDeath ? 1u : 0u);  // Enter on the game-over panel
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE("replay " + std::to_string(i + 1));
            const Play replay = Replay(stored);
            ExpectSameEnd(played, replay);
            ASSERT_EQ(replay.track.size(), played.track.size());
            for (size_t f = 0; f < played.track.size(); ++f) {
                ASSERT_EQ(replay.track[f].x, played.track[f].x) << "frame " << f + 1;
                ASSERT_EQ(replay.track[f].y, played.track[f].y) << "frame " << f + 1;
            }
        }
    }
}

TEST(BestTimes, ADamagedStoredRunIsRefusedWithALogLineAndTheLevelStillPlays) {
    // A good run of level 2 to damage, recorded first.
    std::string good;
    {
        levelbot::LevelSession s(kLevel);
        ASSERT_TRUE(PlayTaps(s, false, Taps("level2")).portal);
        good = engine::RunStore::Current().Find(kLevel)->run;
    }
    game::BestRun decoded;
    std::string why;
    ASSERT_TRUE(game::BestRun::Decode(good, kLevel, decoded, why)) << why;
    game::BestRun shuffled = decoded;
    std::swap(shuffled.taps[3], shuffled.taps[4]);
    game::BestRun otherLevel = decoded;
    otherLevel.level = 3;

    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    for (const Case& c : {Case{"truncated", good.substr(0, good.size() / 2), "cut short"},
                          Case{"taps out of order", shuffled.Encode(), "taps out of order"},
                          Case{"another level's", otherLevel.Encode(), "a run of level 3"}}) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        levelbot::LevelSession s(kLevel);
        // Stored with a time faster than any real run: refused, it must not stand as the best.
        engine::RunStore::Current().Put(kLevel, 100, c.bytes);
        const Play play = PlayTaps(s, false, Taps("level2"), {}, &decoded.track);
        EXPECT_TRUE(log.Contains("the best run of level 2 was refused: ")) << c.what;
        EXPECT_EQ(play.ghostFrames, 0);  // never replayed, not even as a ghost
        EXPECT_TRUE(log.Contains(c.says));
        EXPECT_TRUE(play.portal);
        EXPECT_TRUE(play.newBest);
        game::BestRun now;
        EXPECT_TRUE(game::RunRecorder::LoadStoredBest(kLevel, now));
        EXPECT_EQ(now.frames, play.time);
    }
}

TEST(BestTimes, TheSettingsSwitchHidesTheGhostAndARunWithItsGhostAllocatesNothing) {
    levelbot::LevelSession s(kLevel);
    const std::vector<int> taps = Taps("level2");
    const Play first = PlayTaps(s, false, taps);
    ASSERT_TRUE(first.portal);

    game::RunGhost::SetSwitch(false);
    const Play hidden = PlayTaps(s, true, taps, {}, &first.track);
    EXPECT_TRUE(hidden.portal);
    EXPECT_EQ(hidden.ghostFrames, 0);
    game::RunGhost::SetSwitch(true);

    // The frames between the start tap and the portal, with the ghost running beside the rabbit.
    const int start = StartLevel(s, true);
    for (int t : taps) s.TapAt(start - 1 + t);
    game::RunRecorder* r = Recorder();
    game::PlayerController* p = s.player();
    while (!r->started()) s.Frame();
    long allocations = 0;
    int ghostFrames = 0;
    while (s.frame() < kMaxFrames && !p->lvlCompleted) {
        alloccount::Start();
        s.Frame();
        const long made = alloccount::Stop();
        if (!p->lvlCompleted) allocations += made;  // the portal's frame saves and may allocate
        ghostFrames += r->runGhost()->shown() ? 1 : 0;
    }
    EXPECT_TRUE(p->lvlCompleted);
    EXPECT_GT(ghostFrames, 2000);
    EXPECT_EQ(allocations, 0);
}

TEST(BestTimes, ThePauseStandsTheClockUntilTheStartTapThatRunsOn) {
    levelbot::LevelSession s(kLevel);
    const int first = StartLevel(s, false);
    ASSERT_EQ(first, 1);
    for (int t : Taps("level2"))
        if (t < 200) s.TapAt(t);  // through the tutorial window, as recorded
    game::RunRecorder* r = Recorder();
    while (s.frame() < 200) s.Frame();
    const int before = r->runFrames();
    EXPECT_EQ(before, 200 - 2 - 2);
    ASSERT_FALSE(s.player()->gameOver);

    s.KeyAt(201, engine::Key::Escape);  // the pause key opens the pause panel
    s.Frame();
    ASSERT_TRUE(s.player()->gamePaused);
    EXPECT_EQ(r->runFrames(), before + 1);  // the frame that stepped the rabbit before the pause
    EXPECT_TRUE(r->holding());
    for (int i = 0; i < 120; ++i) s.Frame();
    s.KeyAt(s.frame() + 1, engine::Key::Enter);  // Resume, the panel's highlighted button
    for (int i = 0; i < 90; ++i) s.Frame();      // the panel closes; the rabbit waits for the tap
    EXPECT_FALSE(s.player()->gamePaused);
    EXPECT_EQ(r->runFrames(), before + 1);
    const int tap = s.frame() + 1;
    s.TapAt(tap);
    s.Frame();
    EXPECT_FALSE(r->holding());
    EXPECT_EQ(r->runFrames(), before + 1);  // the start tap's own frame moves nothing
    s.Frame();
    EXPECT_EQ(r->runFrames(), before + 2);
}
