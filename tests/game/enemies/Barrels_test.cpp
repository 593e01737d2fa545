// Barrels and their spawner: the pool, the throw timing, pause and resume, sinks, turning only at
// "Floor", rolling off ledges, and barrels broken by the rabbit.
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "EnemiesSupport.h"
#include "engine/core/Engine.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/barrelController.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"

using namespace enemy_test;
using level_test::kFrame;
using level_test::kJumpForce;

namespace {

int ActiveCount(const game::BarrelsInstantiate& s) {
    int n = 0;
    for (const auto& b : s.pool())
        if (b && b->activeSelf()) ++n;
    return n;
}

GameObject* FirstActive(const game::BarrelsInstantiate& s) {
    for (const auto& b : s.pool())
        if (b && b->activeSelf()) return b.get();
    return nullptr;
}

game::barrelController* Roller(GameObject* barrel) {
    return barrel ? barrel->GetComponent<game::barrelController>() : nullptr;
}

engine::Rigidbody2D* Body(GameObject* barrel) {
    return barrel->GetComponent<engine::Rigidbody2D>();
}

}  // namespace

TEST(BarrelSpawner, MakesTwentyInactiveBarrelsAndThrowsTheFirstOneSecondAfterTheStart) {
    LevelFixture f({-300, 8.2f});
    game::BarrelsInstantiate* s = AddSpawner(f, {200, 2}, AddBarrelTemplate(f, true), 5);
    f.Activate();
    ASSERT_EQ(s->pool().size(), 20u);
    std::set<GameObject*> distinct;
    for (const auto& b : s->pool()) distinct.insert(b.get());
    EXPECT_EQ(distinct.size(), 20u);
    EXPECT_EQ(ActiveCount(*s), 0);
    f.Seconds(0.95f);
    EXPECT_EQ(ActiveCount(*s), 0);
    f.Seconds(0.1f);
    ASSERT_EQ(ActiveCount(*s), 1);
    EXPECT_EQ(FirstActive(*s), s->pool()[0].get());
    EXPECT_NEAR(FirstActive(*s)->transform().position().x, 200, 2.0f);
    f.Seconds(3.5f);  // the next throw is spawnTime (5 s) after the first
    EXPECT_EQ(ActiveCount(*s), 1);
    f.Seconds(1.6f);
    EXPECT_EQ(ActiveCount(*s), 2);
}

TEST(BarrelSpawner, WithAllTwentyOutAThrowDoesNothingAndTheTimerStartsOver) {
    LevelFixture f({-300, 8.2f});
    game::BarrelsInstantiate* s = AddSpawner(f, {-1500, 2}, AddBarrelTemplate(f, true), 0.35f);
    f.Activate();
    ASSERT_TRUE(f.RunUntil([&] { return ActiveCount(*s) == 20; }, 9.0f));
    // Every later throw finds the pool empty; the timer keeps going round.
    float lowest = 1, highest = 0;
    for (int i = 0; i < 60; ++i) {
        f.Frame();
        EXPECT_EQ(ActiveCount(*s), 20);
        lowest = std::min(lowest, s->timeToNextThrow());
        highest = std::max(highest, s->timeToNextThrow());
    }
    EXPECT_LE(lowest, kFrame);
    EXPECT_FLOAT_EQ(highest, 0.35f);
}

// Paused in the middle of a fall a barrel hangs still; resumed it falls on at the speed it had,
// with gravity scale 20 whatever the template had. The spawner's timer stands still meanwhile.
TEST(BarrelPause, PauseAndResumeMidFallKeepTheFallingSpeed) {
    LevelFixture f({-300, 8.2f});
    game::BarrelsInstantiate* s = AddSpawner(f, {200, 400}, AddBarrelTemplate(f, true, 5), 10);
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return ActiveCount(*s) == 1; }, 2.0f));
    GameObject* barrel = FirstActive(*s);
    f.Seconds(0.5f);
    const float falling = Body(barrel)->velocity().y;
    ASSERT_LT(falling, -5.0f);
    f.ui->ShowPausePanel();
    EXPECT_EQ(Body(barrel)->gravityScale, 0.0f);
    const float y = barrel->transform().position().y, timer = s->timeToNextThrow();
    f.Seconds(1.0f);  // the panel closes after its 0.8 s
    f.ui->HidePausePanel();
    f.Seconds(1.0f);
    EXPECT_NEAR(barrel->transform().position().y, y, 0.01f);
    EXPECT_FLOAT_EQ(s->timeToNextThrow(), timer);
    f.Tap();  // the start tap resumes
    EXPECT_EQ(Body(barrel)->gravityScale, 20.0f);
    EXPECT_NEAR(Body(barrel)->velocity().y, falling, 6.0f);  // plus at most a step of gravity
    EXPECT_TRUE(s->spawning);
    f.Seconds(0.2f);
    EXPECT_LT(barrel->transform().position().y, y - 1.0f);
}

// Every start tap raises the resume; without a pause before it, a falling barrel is left alone.
TEST(BarrelPause, AStartTapWithoutAPauseNeitherStopsNorSpeedsAFallingBarrel) {
    LevelFixture f({-300, 8.2f});
    game::BarrelsInstantiate* s = AddSpawner(f, {200, 400}, AddBarrelTemplate(f, true, 5), 10);
    f.Activate();
    ASSERT_TRUE(f.RunUntil([&] { return ActiveCount(*s) == 1; }, 2.0f));
    GameObject* barrel = FirstActive(*s);
    f.Seconds(0.3f);
    const float before = Body(barrel)->velocity().y;
    ASSERT_LT(before, -5.0f);
    f.Tap();  // the first start tap
    EXPECT_EQ(f.pauseOffCount, 1);
    EXPECT_EQ(Body(barrel)->gravityScale, 5.0f);
    EXPECT_LT(Body(barrel)->velocity().y, before);  // still gathering speed
}

TEST(BarrelSpawner, PausingAnIdleSpawnerAndResumingTurnsThrowingOn) {
    LevelFixture f({-300, 8.2f});
    game::BarrelsInstantiate* s = AddSpawner(f, {200, 2}, AddBarrelTemplate(f, true), 0.5f);
    f.Activate();
    s->spawning = false;
    f.Seconds(2.0f);
    EXPECT_EQ(ActiveCount(*s), 0);
    f.StartRun();
    f.ui->ShowPausePanel();
    EXPECT_FALSE(s->spawning);
    f.Seconds(1.0f);
    f.ui->HidePausePanel();
    f.Seconds(1.0f);
    f.Tap();
    EXPECT_TRUE(s->spawning);
    f.Seconds(1.2f);
    EXPECT_GE(ActiveCount(*s), 1);
}

// A barrel that reaches a sink goes back to the pool, and its next throw rolls the way its stack
// throws: a stack throwing left sends it left again (it came back rolling right once, away from the
// sink and through the level for good), and a barrel of a right-throwing stack that a wall had turned
// left comes back rolling right.
TEST(BarrelSink, ABarrelBackFromASinkIsThrownAgainTheWayItsStackThrows) {
    struct Case {
        bool stackFacesRight;
        float sinkX;  // a wall at 260 turns the right-rolling barrel back to a sink at 120
    };
    for (const Case c : {Case{false, 120}, Case{true, 120}}) {
        SCOPED_TRACE(c.stackFacesRight ? "stack throws right" : "stack throws left");
        LevelFixture f({-300, 8.2f});
        f.AddBox("Sink", "BarrelsDestroyer", {c.sinkX, 15}, {10, 30}, true);
        if (c.stackFacesRight) f.AddFloor({260, 20}, {10, 40});
        game::BarrelsInstantiate* s = AddSpawner(f, {200, 2}, AddBarrelTemplate(f, c.stackFacesRight), 6);
        f.Activate();
        ASSERT_TRUE(f.RunUntil([&] { return ActiveCount(*s) == 1; }, 1.5f));
        GameObject* barrel = FirstActive(*s);
        EXPECT_EQ(Roller(barrel)->faceRight, c.stackFacesRight);
        ASSERT_TRUE(f.RunUntil([&] { return !barrel->activeSelf(); }, 5.0f));
        EXPECT_EQ(Roller(barrel)->faceRight, c.stackFacesRight);
        EXPECT_LT(barrel->transform().position().x, 140.0f);
        ASSERT_TRUE(f.RunUntil([&] { return barrel->activeSelf(); }, 6.0f));  // the next throw takes it again
        const float x = barrel->transform().position().x;
        EXPECT_NEAR(x, 200, 2.0f);
        f.Seconds(0.5f);
        if (c.stackFacesRight)
            EXPECT_GT(barrel->transform().position().x, x + 15);
        else
            EXPECT_LT(barrel->transform().position().x, x - 15);
    }
}

namespace {

struct BarrelTurnCase {
    const char* name;
    std::function<void(LevelFixture&)> add;  // what stands at x = 260, right of the spawner at 200
    bool turns;
    const char* checkerType = "Floor";
};

class BarrelTurn : public ::testing::TestWithParam<BarrelTurnCase> {};

}  // namespace

TEST_P(BarrelTurn, TurnsOnlyAtFloorWalls) {
    const BarrelTurnCase& c = GetParam();
    LevelFixture f({-300, 8.2f});
    GameObject* t = AddBarrelTemplate(f, true);
    t->GetComponentInChildren<game::EnemyCheckers>(true)->checkerType = c.checkerType;
    game::BarrelsInstantiate* s = AddSpawner(f, {200, 2}, t, 30);
    c.add(f);
    f.Activate();
    ASSERT_TRUE(f.RunUntil([&] { return ActiveCount(*s) == 1; }, 1.5f));
    GameObject* barrel = FirstActive(*s);
    bool turned = false;
    for (int i = 0; i < 150; ++i) {
        f.Frame();
        turned = turned || !Roller(barrel)->faceRight;
    }
    EXPECT_EQ(turned, c.turns);
}

INSTANTIATE_TEST_SUITE_P(
    Enemies, BarrelTurn,
    ::testing::Values(BarrelTurnCase{"AtAFloorWall",
                                     [](LevelFixture& f) {
                                         f.AddFloor({269, 20}, {18, 40});
                                     },
                                     true},
                      BarrelTurnCase{"NotAtAnObstacle",
                                     [](LevelFixture& f) {
                                         f.AddBox("Spikes", "Obstacle", {269, 3}, {14, 6}, true);
                                     },
                                     false},
                      BarrelTurnCase{"NotAtAnEnemy",
                                     [](LevelFixture& f) {
                                         f.AddBox("Walker", "Enemy", {269, 8}, {14, 14}, true);
                                     },
                                     false},
                      BarrelTurnCase{"NotWhenItsCheckerIsNotAFloorChecker",
                                     [](LevelFixture& f) {
                                         f.AddFloor({269, 20}, {18, 40});
                                     },
                                     false, "Wall"}),
    [](const ::testing::TestParamInfo<BarrelTurnCase>& i) { return std::string(i.param.name); });

namespace {
// A ledge from x = 190 to 330, top at y = 45, and the first barrel thrown onto it (null if none
// came within 1.5 s).
GameObject* BarrelOnALedge(LevelFixture& f) {
    f.AddFloor({260, 40}, {140, 10});
    game::BarrelsInstantiate* s = AddSpawner(f, {220, 47}, AddBarrelTemplate(f, true), 30);
    f.Activate();
    return f.RunUntil([&] { return ActiveCount(*s) == 1; }, 1.5f) ? FirstActive(*s) : nullptr;
}
}  // namespace

TEST(BarrelRoll, ABarrelRollsOffTheEndOfALedgeInsteadOfTurning) {
    LevelFixture f({-300, 8.2f});
    GameObject* barrel = BarrelOnALedge(f);
    ASSERT_TRUE(barrel);
    ASSERT_TRUE(f.RunUntil([&] { return barrel->transform().position().y < 20; }, 4.0f));
    EXPECT_TRUE(Roller(barrel)->faceRight);
    EXPECT_GT(barrel->transform().position().x, 330.0f);
}

// Nothing in a roll acts on touchFloor, so its rays wait for a read; a read still tells whether
// both feet stood on the floor at the barrel's last frame, however long nobody asked.
TEST(BarrelRoll, TouchFloorTellsWhetherBothFeetStandOnTheFloorWhenRead) {
    LevelFixture f({-300, 8.2f});
    GameObject* barrel = BarrelOnALedge(f);
    ASSERT_TRUE(barrel);
    const game::barrelController* roller = Roller(barrel);
    ASSERT_TRUE(f.RunUntil(
        [&] {
            const engine::Vec3 p = barrel->transform().position();
            return p.x > 250 && std::abs(p.y - 52) < 0.5f;
        },
        3.0f));
    EXPECT_TRUE(roller->touchFloor);
    // The right foot, 4 to the right of the centre, is past the edge while the barrel still rolls on.
    ASSERT_TRUE(f.RunUntil([&] { return barrel->transform().position().x > 327; }, 3.0f));
    EXPECT_LT(barrel->transform().position().x, 330.0f);
    EXPECT_FALSE(roller->touchFloor);
}

// A barrel broken by the rabbit is destroyed but stays listed: the spawner passes over it.
TEST(BarrelDefeat, ABrokenBarrelBouncesTheRabbitIsLostToThePoolAndNeverTouchedAgain) {
    LevelFixture f({-300, 8.2f});
    game::BarrelsInstantiate* s = AddSpawner(f, {200, 2}, AddBarrelTemplate(f, false), 0.6f);
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return ActiveCount(*s) == 1; }, 1.5f));
    GameObject* first = FirstActive(*s);
    ASSERT_EQ(first, s->pool()[0].get());
    Roller(first)->Check("PLAYER");
    EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce * 0.5f);
    EXPECT_EQ(first->tag(), "EnemyDied");
    EXPECT_EQ(Body(first)->gravityScale, 0.0f);
    EXPECT_EQ(f.store->killedEnemies, 0);  // barrels are not counted
    f.Seconds(0.55f);
    EXPECT_FALSE(s->pool()[0]);
    // The next throws take the barrels after it.
    ASSERT_TRUE(f.RunUntil([&] { return ActiveCount(*s) == 2; }, 2.0f));
    EXPECT_TRUE(s->pool()[1]->activeSelf());
    EXPECT_TRUE(s->pool()[2]->activeSelf());
}

TEST(BarrelCheck, OnlyWallFloorAndPlayerDoAnything) {
    const struct {
        const char* word;
        bool turns;
        bool breaks;
    } cases[] = {
        {"WALL", true, false}, {"FLOOR", true, false}, {"PLAYER", false, true}, {"Wall", false, false}};
    for (const auto& c : cases) {
        LevelFixture f({-300, 8.2f});
        game::BarrelsInstantiate* s = AddSpawner(f, {200, 2}, AddBarrelTemplate(f, true), 30);
        f.Activate();
        ASSERT_TRUE(f.RunUntil([&] { return ActiveCount(*s) == 1; }, 1.5f));
        game::barrelController* b = Roller(FirstActive(*s));
        b->Check(c.word);
        f.Frame();
        EXPECT_EQ(b->faceRight, !c.turns) << c.word;
        EXPECT_EQ(b->isDefeated(), c.breaks) << c.word;
    }
}
