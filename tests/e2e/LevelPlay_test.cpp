// Plays the levels of the build list headless from their recorded tap lists
// (tests/e2e/levels/levelN.taps, found with tools/levelbot): start tap to portal through the real
// level content, then out through the end-of-level panel's buttons, and checks what the progress
// store kept. Every checkpoint of such a level has its own recorded run (levelN.cpK.taps) from
// where a continue after a death leaves the rabbit; each must reach the portal too. A level may
// also have a run that dies once, continues at its checkpoint and still finishes
// (levelN.death.taps). A new level joins by its build-list entry and its tap lists alone; a level
// file (content/levels/levelN.json) made before the levels ahead of it are in the build list is
// played from its file, with the same tap lists.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelSession.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/AchievementsService.h"
#include "engine/ui/RectTransform.h"
#include "game/bosses/Boss3Controller.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/GPGContainer.h"
#include "game/services/SavingScript.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxFrames = 7200;  // two minutes of play
constexpr int kMaxCheckpoints = 3;

std::string TapsPath(int level, int checkpoint = 0) {
    std::string name = "level" + std::to_string(level);
    if (checkpoint > 0) name += ".cp" + std::to_string(checkpoint);
    return std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/" + name + ".taps";
}

std::string DeathTapsPath(int level) {
    return std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level" + std::to_string(level) + ".death.taps";
}

// A level to play: from the build list (`file` empty), or from its level file while the levels
// before it are not all in the list yet.
struct PlayedLevel {
    int level = 0;
    std::string file;
};

void PrintTo(const PlayedLevel& l, std::ostream* os) {
    *os << "level " << l.level << (l.file.empty() ? "" : " from " + l.file);
}

// The levels of the build list (level n at build index n + 1) that have a tap list, then the level
// files beyond the list that have one.
std::vector<PlayedLevel> LevelsWithTapLists() {
    std::vector<PlayedLevel> levels;
    for (const levelbot::KnownLevel& l : levelbot::LevelSession::KnownLevels())
        if (fs::exists(TapsPath(l.level))) levels.push_back({l.level, l.file});
    return levels;
}

struct CheckpointRun {
    PlayedLevel played;
    int checkpoint;
};

void PrintTo(const CheckpointRun& r, std::ostream* os) {
    PrintTo(r.played, os);
    *os << ", checkpoint " << r.checkpoint;
}

std::vector<CheckpointRun> CheckpointRuns() {
    std::vector<CheckpointRun> runs;
    for (const PlayedLevel& l : LevelsWithTapLists())
        for (int k = 1; k <= kMaxCheckpoints; ++k)
            if (fs::exists(TapsPath(l.level, k))) runs.push_back({l, k});
    return runs;
}

std::vector<PlayedLevel> LevelsWithDeathRuns() {
    std::vector<PlayedLevel> levels;
    for (const PlayedLevel& l : LevelsWithTapLists())
        if (fs::exists(DeathTapsPath(l.level))) levels.push_back(l);
    return levels;
}

// Screen centre of an active widget, or (-1, -1) when it is not shown.
engine::Vec2 CentreOf(const char* path) {
    engine::GameObject* go = engine::Find(path);
    if (!go) return {-1, -1};
    auto* rt = go->GetComponent<engine::RectTransform>();
    if (!rt) return {-1, -1};
    engine::Rect r = rt->GetScreenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Runs frames until `done` holds or `frames` have passed; true when it held.
template <class F>
bool RunUntil(levelbot::LevelSession& s, int frames, F&& done) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        s.Frame();
    }
    return done();
}

std::vector<int> ReadTapsOrFail(const std::string& path) {
    std::string error;
    std::vector<int> taps = levelbot::ReadTaps(path, &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_FALSE(taps.empty()) << path;
    return taps;
}

// A level with the boar: its way on leads over the pen's risen gate, so a run that reaches the
// portal has penned it, and the boar stands in its pen behind the closed gate. A run that slips past
// the boar to the portal some other way is a hole in the level.
void ExpectBoarPenned(int level) {
    const game::Boss3Controller* boar = engine::FindObjectOfType<game::Boss3Controller>();
    if (!boar) return;
    EXPECT_TRUE(boar->penClosed()) << "level " << level << ": the portal was reached with the boar free";
    EXPECT_TRUE(boar->bossLocked) << "level " << level << ": the boar is not in its pen at the portal";
}

// Watches the rabbit's facing frame by frame: a frame whose physics step saw a wall in front must
// turn the rabbit, once; a turn in two frames running (right, left, right) is a flicker.
struct FacingWatch {
    bool faceRight = true;
    int lastTurn = -10;
    int wallHits = 0;
    std::vector<std::string> faults;

    void Begin(const game::PlayerController& p) { faceRight = p.faceRight; }
    void Frame(const game::PlayerController& p, int frame) {
        const bool turned = p.faceRight != faceRight;
        faceRight = p.faceRight;
        if (p.gameOver || p.lvlCompleted) return;
        if (p.groundState.frontWallTouch) {
            ++wallHits;
            if (!turned) faults.push_back("frame " + std::to_string(frame) + ": a wall in front and no turn");
        }
        if (turned) {
            if (frame == lastTurn + 1)
                faults.push_back("frame " + std::to_string(frame) + ": turned again the frame after a turn");
            lastTurn = frame;
        }
    }
};

// The enemies a level's route names to stomp ("stomp NAME" lines of levelN.route).
int RouteStomps(int level) {
    std::ifstream in(std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level" + std::to_string(level) + ".route");
    std::string line, word;
    int n = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        if (words >> word && word == "stomp") ++n;
    }
    return n;
}

bool Achieved(const char* id) {
    for (const auto& a : engine::AchievementsService::Current().achievements())
        if (a.id == id && a.completed) return true;
    return false;
}

class LevelPlay : public ::testing::TestWithParam<PlayedLevel> {};
class LevelCheckpointPlay : public ::testing::TestWithParam<CheckpointRun> {};
class LevelDeathPlay : public ::testing::TestWithParam<PlayedLevel> {};

}  // namespace

TEST(LevelPlayList, TheBuildListHasLevelsWithTapLists) {
    // The test programs below find their levels here: an empty list would make them vanish.
    const std::vector<PlayedLevel> levels = LevelsWithTapLists();
    ASSERT_FALSE(levels.empty());
    EXPECT_EQ(levels.front().level, 1);
    EXPECT_TRUE(levels.front().file.empty());
}

TEST_P(LevelPlay, RecordedTapsTakeEveryKeyToThePortalAndTheStoreKeepsTheRun) {
    const int level = GetParam().level;
    std::vector<int> taps = ReadTapsOrFail(TapsPath(level));
    ASSERT_FALSE(taps.empty());

    levelbot::LevelSession s(level, GetParam().file);
    ASSERT_TRUE(s.loaded()) << s.error();
    game::SavingScript* store = s.store();
    ASSERT_NE(store, nullptr);
    const int carrotsBefore = store->carrots;
    const int killedBefore = store->killedEnemies;
    const int stomps = RouteStomps(level);
    for (int f : taps) s.TapAt(f);

    game::PlayerController* p = s.player();
    ASSERT_NE(p, nullptr);
    FacingWatch facing;
    facing.Begin(*p);
    const bool completed = RunUntil(s, kMaxFrames, [&] {
        facing.Frame(*p, s.frame());
        return p->lvlCompleted;
    });
    EXPECT_TRUE(facing.faults.empty())
        << facing.faults.size()
        << " facing faults, the first: " << (facing.faults.empty() ? "" : facing.faults.front());
    ASSERT_TRUE(completed) << "level " << level << ": no portal by frame " << s.frame() << ", rabbit at ("
                           << s.RabbitPos().x << ", " << s.RabbitPos().y << "), dead " << p->gameOver;
    ExpectBoarPenned(level);
    game::UI* ui = s.ui();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->keysCollected, 3);
    const int carrots = ui->carrotsCollected;
    EXPECT_GT(carrots, 0);
    EXPECT_EQ(store->levelsState.at(static_cast<size_t>(level)), 1);
    const int killed = store->killedEnemies - killedBefore;
    EXPECT_GE(killed, stomps) << "fewer stomps than the route names";
    if (killed > 0) {
        EXPECT_TRUE(Achieved(game::GPGContainer::achievement_crush_it_1));
    }
    if (const char* completion = game::GPGContainer::ForCompletedLevel(level)) {
        EXPECT_TRUE(Achieved(completion)) << completion;
    }
    std::printf("level %d: %zu taps, portal at frame %d (%.1f s), %d carrots, %d stomps, %d wall hits\n",
                level, taps.size(), s.frame(), s.frame() / 60.0, carrots, killed, facing.wallHits);

    // The end-of-level panel comes up; its next button leads back to the menu. A level that asks
    // for a rating first shows the rate window: "later" closes it and goes on.
    engine::Vec2 next{-1, -1};
    ASSERT_TRUE(RunUntil(s, 180, [&] { return (next = CentreOf("NextButton")).x >= 0; })) << "no next button";
    s.RunTo(s.frame() + 60);  // the panel's show animation has run
    s.TapAt(s.frame() + 1, CentreOf("NextButton"));
    s.RunTo(s.frame() + 30);
    if (game::UI::AsksForRating(level)) {
        engine::Vec2 later = CentreOf("CloseButton");
        ASSERT_GE(later.x, 0) << "no rate window";
        s.TapAt(s.frame() + 1, later);
    }
    ASSERT_TRUE(RunUntil(s, 240, [&] { return s.engine().activeScene().buildIndex() == 1; }))
        << "the menu never came";

    // What the store holds now, read back from the key-value store as the next start would.
    store = s.store();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->carrots, carrotsBefore + carrots);
    EXPECT_EQ(game::SavingScript::LoadList("LevelsState", 55).at(static_cast<size_t>(level)), 1);
    EXPECT_EQ(game::SavingScript::LoadList("Keys", 55).at(static_cast<size_t>(level)), 3);
    EXPECT_EQ(game::SavingScript::LoadInt("Carrots"), carrotsBefore + carrots);
    EXPECT_EQ(game::SavingScript::LoadInt("KilledEnemies"), killedBefore + killed);
}

TEST_P(LevelPlay, EveryCheckpointHasARecordedRunFromIt) {
    const int level = GetParam().level;
    levelbot::LevelSession s(level, GetParam().file);
    ASSERT_TRUE(s.loaded()) << s.error();
    int checkpoints = 0;
    for (int k = 1; k <= kMaxCheckpoints; ++k) {
        if (!engine::FindWithTag("Checkpoint_" + std::to_string(k))) continue;
        ++checkpoints;
        EXPECT_TRUE(fs::exists(TapsPath(level, k)))
            << "level " << level << " has checkpoint " << k << " but no run from it: " << TapsPath(level, k);
    }
    EXPECT_GE(checkpoints, 2) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(BuildList, LevelPlay, ::testing::ValuesIn(LevelsWithTapLists()),
                         [](const ::testing::TestParamInfo<PlayedLevel>& i) {
                             return "Level" + std::to_string(i.param.level) +
                                    (i.param.file.empty() ? "" : "File");
                         });

// From each checkpoint, standing there as a continue leaves the rabbit (levers and sand put back),
// a recorded run reaches the portal: no checkpoint is a trap.
TEST_P(LevelCheckpointPlay, FromTheCheckpointARecordedRunReachesThePortal) {
    const auto [played, checkpoint] = GetParam();
    const int level = played.level;
    std::vector<int> taps = ReadTapsOrFail(TapsPath(level, checkpoint));
    ASSERT_FALSE(taps.empty());
    levelbot::LevelSession s(level, played.file);
    ASSERT_TRUE(s.loaded()) << s.error();
    ASSERT_TRUE(s.StartAtCheckpoint(checkpoint)) << s.error();
    game::PlayerController* p = s.player();
    ASSERT_NE(p, nullptr);
    engine::GameObject* flag = engine::FindWithTag("Checkpoint_" + std::to_string(checkpoint));
    ASSERT_NE(flag, nullptr);
    EXPECT_NEAR(s.RabbitPos().x, flag->transform().position().x, 1.0f);
    EXPECT_TRUE(p->playerStop);
    ASSERT_GT(taps.front(), s.frame()) << "the tap list starts before the continue";
    for (int f : taps) s.TapAt(f);

    FacingWatch facing;
    facing.Begin(*p);
    const bool completed = RunUntil(s, kMaxFrames, [&] {
        facing.Frame(*p, s.frame());
        return p->lvlCompleted;
    });
    EXPECT_TRUE(facing.faults.empty())
        << facing.faults.size()
        << " facing faults, the first: " << (facing.faults.empty() ? "" : facing.faults.front());
    ASSERT_TRUE(completed) << "level " << level << " from checkpoint " << checkpoint
                           << ": no portal by frame " << s.frame() << ", rabbit at (" << s.RabbitPos().x
                           << ", " << s.RabbitPos().y << "), dead " << p->gameOver;
    ExpectBoarPenned(level);
    std::printf("level %d from checkpoint %d: %zu taps, portal at frame %d, %d keys, %d carrots\n", level,
                checkpoint, taps.size(), s.frame(), s.ui()->keysCollected, s.ui()->carrotsCollected);
}

// Which runs exist is checked above, level by level.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelCheckpointPlay);
INSTANTIATE_TEST_SUITE_P(BuildList, LevelCheckpointPlay, ::testing::ValuesIn(CheckpointRuns()),
                         [](const ::testing::TestParamInfo<CheckpointRun>& i) {
                             return "Level" + std::to_string(i.param.played.level) +
                                    (i.param.played.file.empty() ? "" : "File") + "Checkpoint" +
                                    std::to_string(i.param.checkpoint);
                         });

// A run that dies once (in a boss level: during the encounter), continues on the game-over panel's
// button, stands at its checkpoint and still reaches the portal.
TEST_P(LevelDeathPlay, ARunThatDiesOnceContinuesAndStillFinishes) {
    const int level = GetParam().level;
    std::vector<int> taps = ReadTapsOrFail(DeathTapsPath(level));
    levelbot::LevelSession s(level, GetParam().file);
    ASSERT_TRUE(s.loaded()) << s.error();
    s.PlayRun(taps);
    game::PlayerController* p = s.player();
    ASSERT_NE(p, nullptr);
    int deaths = 0, continues = 0;
    bool dead = false;
    engine::Vec2 diedAt{};
    int checkpointAtDeath = 0;
    const bool completed = RunUntil(s, kMaxFrames, [&] {
        if (p->gameOver && !dead) {
            ++deaths;
            diedAt = s.RabbitPos();
            checkpointAtDeath = p->activeCheckpoint;
        }
        if (!p->gameOver && dead) ++continues;
        dead = p->gameOver;
        return p->lvlCompleted;
    });
    ASSERT_TRUE(completed) << "level " << level << ": no portal by frame " << s.frame() << ", rabbit at ("
                           << s.RabbitPos().x << ", " << s.RabbitPos().y << "), deaths " << deaths;
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(continues, 1);
    ExpectBoarPenned(level);
    EXPECT_GT(checkpointAtDeath, 0) << "the death came before any checkpoint";
    std::printf(
        "level %d: died once at (%.0f, %.0f) after checkpoint %d, continued, portal at frame %d, %d keys\n",
        level, diedAt.x, diedAt.y, checkpointAtDeath, s.frame(), s.ui()->keysCollected);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LevelDeathPlay);
INSTANTIATE_TEST_SUITE_P(BuildList, LevelDeathPlay, ::testing::ValuesIn(LevelsWithDeathRuns()),
                         [](const ::testing::TestParamInfo<PlayedLevel>& i) {
                             return "Level" + std::to_string(i.param.level) +
                                    (i.param.file.empty() ? "" : "File");
                         });

// A death after the first checkpoint: the game-over panel's Continue (tapped on screen) brings the
// rabbit back to that checkpoint standing on its ground, and the next tap runs on from there.
TEST(LevelPlayContinue, AfterADeathContinueStandsTheRabbitAtItsCheckpointAndItRunsOn) {
    std::vector<int> taps = ReadTapsOrFail(TapsPath(1));
    levelbot::LevelSession s(1);
    ASSERT_TRUE(s.loaded()) << s.error();
    for (int f : taps) s.TapAt(f);
    game::PlayerController* p = s.player();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(RunUntil(s, kMaxFrames, [&] { return p->activeCheckpoint == 1; }));
    engine::GameObject* flag = engine::FindWithTag("Checkpoint_1");
    ASSERT_NE(flag, nullptr);

    // Stop the recording here: from now on only the taps below.
    s.ClearTaps();
    p->Death();
    engine::Vec2 cont{-1, -1};
    ASSERT_TRUE(RunUntil(s, 240, [&] { return (cont = CentreOf("ContinueButton")).x >= 0; }));
    s.RunTo(s.frame() + 60);
    s.TapAt(s.frame() + 1, CentreOf("ContinueButton"));
    s.RunTo(s.frame() + 90);
    EXPECT_FALSE(p->gameOver);
    EXPECT_TRUE(p->playerStop);
    const engine::Vec2 at = s.RabbitPos();
    EXPECT_NEAR(at.x, flag->transform().position().x, 1.0f);
    EXPECT_TRUE(p->groundState.groundTouch) << "rabbit at (" << at.x << ", " << at.y << ")";
    s.RunTo(s.frame() + 60);
    EXPECT_NEAR(s.RabbitPos().y, at.y, 0.5f);  // standing, not sinking or bouncing

    s.TapAt(s.frame() + 1);  // the start tap
    s.RunTo(s.frame() + 30);
    EXPECT_FALSE(p->playerStop);
    EXPECT_GT(std::abs(s.RabbitPos().x - at.x), 20.0f);
}
