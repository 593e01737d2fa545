// Plays the first levels headless from their recorded tap lists (tests/e2e/levels/levelN.taps,
// found with tools/levelbot): start tap to portal through the real level content, then out through
// the end-of-level panel's buttons, and checks what the progress store kept.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/AchievementsService.h"
#include "engine/ui/RectTransform.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/GPGContainer.h"
#include "game/services/SavingScript.h"

namespace {

constexpr int kMaxFrames = 7200;  // two minutes of play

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

class LevelPlay : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(LevelPlay, RecordedTapsTakeEveryKeyToThePortalAndTheStoreKeepsTheRun) {
    const int level = GetParam();
    const std::string path =
        std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level" + std::to_string(level) + ".taps";
    std::string error;
    std::vector<int> taps = levelbot::ReadTaps(path, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_FALSE(taps.empty()) << path;

    levelbot::LevelSession s(level);
    ASSERT_TRUE(s.loaded()) << s.error();
    game::SavingScript* store = s.store();
    ASSERT_NE(store, nullptr);
    const int carrotsBefore = store->carrots;
    const int killedBefore = store->killedEnemies;
    const int stomps = RouteStomps(level);
    for (int f : taps) s.TapAt(f);

    game::PlayerController* p = s.player();
    ASSERT_NE(p, nullptr);
    const bool completed = RunUntil(s, kMaxFrames, [&] { return p->lvlCompleted; });
    ASSERT_TRUE(completed) << "level " << level << ": no portal by frame " << s.frame() << ", rabbit at ("
                           << s.RabbitPos().x << ", " << s.RabbitPos().y << "), dead " << p->gameOver;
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
    std::printf("level %d: %zu taps, portal at frame %d (%.1f s), %d carrots, %d stomps\n", level,
                taps.size(), s.frame(), s.frame() / 60.0, carrots, killed);

    // The end-of-level panel comes up; its next button leads back to the menu. Levels 1 and 3
    // first ask for a rating: "later" closes the window and goes on.
    engine::Vec2 next{-1, -1};
    ASSERT_TRUE(RunUntil(s, 180, [&] { return (next = CentreOf("NextButton")).x >= 0; })) << "no next button";
    s.RunTo(s.frame() + 60);  // the panel's show animation has run
    s.TapAt(s.frame() + 1, CentreOf("NextButton"));
    s.RunTo(s.frame() + 30);
    if (level == 1 || level == 3) {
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

INSTANTIATE_TEST_SUITE_P(FirstLevels, LevelPlay, ::testing::Values(1, 2, 3, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

// A death after the first checkpoint: the game-over panel's Continue (tapped on screen) brings the
// rabbit back to that checkpoint standing on its ground, and the next tap runs on from there.
TEST(LevelPlayContinue, AfterADeathContinueStandsTheRabbitAtItsCheckpointAndItRunsOn) {
    std::string error;
    std::vector<int> taps =
        levelbot::ReadTaps(std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level1.taps", &error);
    ASSERT_TRUE(error.empty()) << error;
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
