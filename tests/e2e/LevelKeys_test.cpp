// Level 1 played with the keyboard alone and with a game controller alone: every tap of the
// recorded run is a key, the tutorial window, the end-of-level panel and the rating window are
// pressed with the same key, and the run ends on the map.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace {

bool Shown(const char* path) {
    engine::GameObject* g = engine::Find(path);
    return g && g->activeInHierarchy();
}

// Runs frames until `done` holds, for at most `frames`.
template <class F>
bool RunUntil(levelbot::LevelSession& s, int frames, F&& done) {
    for (int i = 0; i < frames && !done(); ++i) s.Frame();
    return done();
}

}  // namespace

class LevelByKeys : public ::testing::TestWithParam<engine::Key> {};

TEST_P(LevelByKeys, TheRecordedRunOfLevelOnePlaysToTheMapWithoutThePointer) {
    const engine::Key key = GetParam();
    std::string error;
    const std::vector<int> taps =
        levelbot::ReadTaps(std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level1.taps", &error);
    ASSERT_TRUE(error.empty()) << error;

    levelbot::LevelSession s(1);
    ASSERT_TRUE(s.loaded()) << s.error();
    for (int f : taps) s.KeyAt(f, key);
    game::PlayerController* p = s.player();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(RunUntil(s, 7200, [&] { return p->lvlCompleted; }))
        << "no portal by frame " << s.frame() << ", rabbit at (" << s.RabbitPos().x << ", " << s.RabbitPos().y
        << "), dead " << p->gameOver;
    EXPECT_EQ(s.ui()->keysCollected, 3);

    // The end-of-level panel: the key presses its default button, Next; level 1 then asks for a
    // rating, and the same key presses "later".
    ASSERT_TRUE(RunUntil(s, 240, [] { return Shown("NextButton"); })) << "no end-of-level panel";
    s.RunTo(s.frame() + 90);  // the keys unlock one after the other
    s.KeyAt(s.frame() + 1, key);
    ASSERT_TRUE(RunUntil(s, 240, [] { return Shown("RatePanel"); })) << "no rating window";
    s.RunTo(s.frame() + 60);
    s.KeyAt(s.frame() + 1, key);
    ASSERT_TRUE(RunUntil(s, 600, [] { return engine::Engine::Current().activeScene().buildIndex() == 1; }))
        << "never back on the map";
    EXPECT_EQ(game::SavingScript::LoadInt("LevelsState1"), 1);
    EXPECT_EQ(game::SavingScript::LoadInt("Keys1"), 3);
}

INSTANTIATE_TEST_SUITE_P(KeysAndPad, LevelByKeys,
                         ::testing::Values(engine::Key::W, engine::Key::Enter, engine::Key::PadA),
                         [](const ::testing::TestParamInfo<engine::Key>& info) {
                             return info.param == engine::Key::W       ? std::string("KeyboardW")
                                    : info.param == engine::Key::Enter ? std::string("KeyboardEnter")
                                                                       : std::string("GamepadA");
                         });
