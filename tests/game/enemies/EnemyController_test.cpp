// Walking enemies: the stomp-or-die test, the turns (walls, edges, obstacles, other living
// enemies), the edge lock, the one-frame-late turn in the velocity and the pause.
#include "game/enemies/EnemyController.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EnemiesSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/platform/AchievementsService.h"
#include "game/enemies/StompRule.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/AchivementsManager.h"
#include "game/services/GPGContainer.h"
#include "game/services/SavingScript.h"

using namespace enemy_test;
using level_test::kFrame;
using level_test::kJumpForce;

namespace {

constexpr float kPi = 3.14159265358979f;

// Places the rabbit `distance` from the enemy's centre, `degrees` from straight above it
// (towards +x), without moving the enemy.
void PlaceRabbitAt(LevelFixture& f, GameObject& enemy, float degrees, float distance = 20) {
    const engine::Vec3 e = enemy.transform().position();
    const float a = degrees * kPi / 180.0f;
    f.rabbit->transform().SetPosition({e.x + distance * std::sin(a), e.y + distance * std::cos(a), 0});
}

struct AngleCase {
    const char* name;
    bool spikeEnemy;
    float degrees;
    float distance;
    bool stomp;
};

class StompAngle : public ::testing::TestWithParam<AngleCase> {};

}  // namespace

// The limit itself counts; a tenth of a degree past it kills. The spike enemy allows 45 degrees.
TEST_P(StompAngle, LandingWithinTheLimitStompsAndBeyondItKills) {
    const AngleCase& c = GetParam();
    LevelFixture f;
    GameObject* enemy = c.spikeEnemy ? &AddSpikeEnemy(f, {400, 0}, 10)->gameObject()
                                     : &AddWalker(f, {400, 0}, false, 0)->gameObject();
    f.Activate();
    f.StartRun();
    f.rb->SetVelocity({0, -50});
    PlaceRabbitAt(f, *enemy, c.degrees, c.distance);
    Touch(*enemy, *f.rabbit);
    if (c.stomp) {
        EXPECT_EQ(enemy->tag(), "EnemyDied");
        EXPECT_EQ(f.store->killedEnemies, 1);
        EXPECT_FALSE(f.player->gameOver);
        EXPECT_FLOAT_EQ(f.RabbitVelocity().y, kJumpForce * 0.5f);  // the bounce
        EXPECT_TRUE(LevelFixture::Triggered(enemy->GetComponent<engine::Animator>(), "Die"));
    } else {
        EXPECT_NE(enemy->tag(), "EnemyDied");
        EXPECT_EQ(f.store->killedEnemies, 0);
        EXPECT_TRUE(f.player->gameOver);
        f.Frame();
        EXPECT_EQ(f.deathCount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Enemies, StompAngle,
    ::testing::Values(AngleCase{"WalkerStraightAbove", false, 0, 20, true},
                      AngleCase{"WalkerAtTheLimit", false, 35, 20, true},
                      AngleCase{"WalkerJustPastTheLimit", false, 35.1f, 20, false},
                      AngleCase{"WalkerFromTheSide", false, 80, 14, false},
                      AngleCase{"WalkerFromBelow", false, 180, 14, false},
                      AngleCase{"WalkerSameCentre", false, 0, 0, true},
                      AngleCase{"SpikeEnemyAtTheLimit", true, 45, 20, true},
                      AngleCase{"SpikeEnemyJustPastTheLimit", true, 45.1f, 20, false},
                      AngleCase{"SpikeEnemyWithinTheWalkerLimitPlusTen", true, 44.9f, 20, true}),
    [](const ::testing::TestParamInfo<AngleCase>& i) { return std::string(i.param.name); });

TEST(StompRule, AngleIsMeasuredFromTheEnemysUpDirection) {
    EXPECT_NEAR(game::StompRule::Angle({0, 0}, {0, 1}, {0, 5}), 0.0f, 1e-4f);
    EXPECT_NEAR(game::StompRule::Angle({0, 0}, {0, 1}, {5, 5}), 45.0f, 1e-3f);
    EXPECT_NEAR(game::StompRule::Angle({0, 0}, {1, 0}, {0, 5}), 90.0f, 1e-3f);  // a turned enemy
    EXPECT_NEAR(game::StompRule::Angle({3, 3}, {0, 1}, {3, 3}), 0.0f, 1e-6f);   // no direction
}

namespace {
// Counts the first contacts its object gets from the rabbit.
class RabbitContacts final : public engine::Behaviour {
public:
    int count = 0;

private:
    void OnCollisionEnter2D(const engine::Collision2D& c) override {
        if (c.gameObject && c.gameObject->CompareTag("MPlayer")) ++count;
    }
};
}  // namespace

// A flat landing touches the walker's circle and its box in the same step: one defeat, one report.
TEST(WalkerStomp, OneRealLandingOnBothCollidersCountsOneDefeatAndReportsTheFirstAchievement) {
    LevelFixture f({300, 60});
    f.building->CreateGameObject("AchivementsManager")->AddComponent<game::AchivementsManager>();
    game::EnemyController* walker = AddWalker(f, {300, 0}, false, 0);
    auto* box = walker->gameObject().GetComponent<engine::BoxCollider2D>();
    box->size = {14, 14};  // its top level with the circle's
    box->offset = {0, 0};
    auto* contacts = walker->gameObject().AddComponent<RabbitContacts>();
    f.Activate();
    f.Frame(30);  // signed in
    // Dropped straight down, without a start tap (a running rabbit would pass it).
    f.rb->isKinematic = false;
    f.rb->gravityScale = 80;
    ASSERT_TRUE(f.RunUntil([&] { return walker->isStomped(); }, 2.0f));
    f.Frame(3);
    ASSERT_GE(contacts->count, 2) << "the landing should touch both colliders";
    EXPECT_EQ(f.store->killedEnemies, 1);
    EXPECT_FALSE(f.player->gameOver);
    EXPECT_GT(f.RabbitVelocity().y, 0.0f);  // bouncing off it
    bool reported = false;
    for (auto& a : engine::AchievementsService::Current().achievements())
        reported = reported || (a.id == game::GPGContainer::achievement_crush_it_1 && a.completed);
    EXPECT_TRUE(reported);
    // Gone half a second later, still counted once.
    engine::Ref<GameObject> obj = &walker->gameObject();
    f.Seconds(0.55f);
    EXPECT_FALSE(obj);
    EXPECT_EQ(f.store->killedEnemies, 1);
}

// A death from the side counts nothing, and a second enemy touched in the same moment does nothing.
TEST(WalkerStomp, ASideTouchKillsOnceAndASecondEnemyIsIgnored) {
    LevelFixture f;
    GameObject& a = AddWalker(f, {300, 0}, false, 0)->gameObject();
    GameObject& b = AddWalker(f, {500, 0}, false, 0)->gameObject();
    f.Activate();
    f.StartRun();
    PlaceRabbitAt(f, a, 70, 14);
    Touch(a, *f.rabbit);
    PlaceRabbitAt(f, b, 0, 20);
    Touch(b, *f.rabbit);  // would be a stomp, but the rabbit is already dying
    f.Frame();
    EXPECT_TRUE(f.player->gameOver);
    EXPECT_EQ(f.deathCount, 1);
    EXPECT_EQ(f.store->killedEnemies, 0);
    EXPECT_EQ(b.tag(), "Enemy");
}

namespace {

struct TurnCase {
    const char* name;
    // Adds what stands 60 units right of a walker at x = 0 walking right (the floor top is y = 0).
    std::function<void(LevelFixture&)> add;
    bool turns;
    float floorEnd = 2000;  // where the floor ends on the right
    float limit = 60;       // a walker that turns never gets this far
};

class WalkerTurn : public ::testing::TestWithParam<TurnCase> {};

}  // namespace

TEST_P(WalkerTurn, TurnsOnlyAtWhatStopsIt) {
    const TurnCase& c = GetParam();
    LevelFixture f({-300, 8.2f}, false);
    f.AddFloor({(c.floorEnd - 1000) / 2, -9}, {c.floorEnd + 1000, 18});
    game::EnemyController* w = AddWalker(f, {0, 0}, true);
    c.add(f);
    f.Activate();
    float furthest = 0;
    bool turned = false;
    for (int i = 0; i < 240; ++i) {  // 4 s: 120 units of walking
        f.Frame();
        furthest = std::max(furthest, w->transform().position().x);
        turned = turned || !w->faceRight;
    }
    EXPECT_EQ(turned, c.turns);
    if (c.turns)
        EXPECT_LT(furthest, c.limit);
    else
        EXPECT_GT(furthest, c.limit);
}

INSTANTIATE_TEST_SUITE_P(
    Enemies, WalkerTurn,
    ::testing::Values(TurnCase{"AtAWall",
                               [](LevelFixture& f) {
                                   f.AddFloor({69, 20}, {18, 40});
                               },
                               true},
                      TurnCase{"AtSpikes",
                               [](LevelFixture& f) {
                                   f.AddBox("Spikes", "Obstacle", {69, 3}, {14, 6}, true);
                               },
                               true},
                      TurnCase{"AtAnObstacleBlock",
                               [](LevelFixture& f) {
                                   f.AddBox("Block", "Obstacle", {69, 9}, {18, 18});
                               },
                               true},
                      TurnCase{"AtTheEndOfItsGround", [](LevelFixture&) {}, true, 64, 64},
                      TurnCase{"AtGroundThatIsNotFloor",
                               [](LevelFixture& f) {
                                   f.AddBox("Plank", "Untagged", {200, -9}, {280, 18});
                               },
                               true, 64, 64},
                      TurnCase{"AtAnotherLivingWalker",
                               [](LevelFixture& f) {
                                   AddWalker(f, {75, 0}, false, 0);
                               },
                               true},
                      TurnCase{"NotAtAStompedWalker",
                               [](LevelFixture& f) {
                                   game::EnemyController* dead = AddWalker(f, {75, 0}, false, 0);
                                   dead->gameObject().SetTag("EnemyDied");
                                   for (auto& comp : dead->gameObject().components())
                                       if (auto* col = dynamic_cast<engine::Collider2D*>(comp.get()))
                                           col->isTrigger = true;
                                   dead->gameObject().GetComponent<engine::Rigidbody2D>()->gravityScale = 0;
                               },
                               false},
                      TurnCase{"NotAtTheRabbitsOwnPickups",
                               [](LevelFixture& f) {
                                   f.AddCarrot({69, 8});
                               },
                               false}),
    [](const ::testing::TestParamInfo<TurnCase>& i) { return std::string(i.param.name); });

// A turn request flips the facing at the start of the next frame; the velocity follows a frame later.
TEST(WalkerTurn, TheTurnReachesTheVelocityOneFrameAfterTheFlip) {
    LevelFixture f({-300, 8.2f});
    game::EnemyController* w = AddWalker(f, {0, 0}, true);
    auto* rb = w->gameObject().GetComponent<engine::Rigidbody2D>();
    f.Activate();
    f.Frame(10);
    ASSERT_GT(rb->velocity().x, 0.0f);
    w->Check("WALL");
    f.Frame();
    EXPECT_FALSE(w->faceRight);
    EXPECT_EQ(w->transform().localScale().x, 1.0f);
    EXPECT_GT(rb->velocity().x, 0.0f);  // still last frame's facing
    f.Frame();
    EXPECT_LT(rb->velocity().x, 0.0f);
}

TEST(WalkerTurn, CheckTurnsForWallAndFloorOnly) {
    const struct {
        const char* word;
        bool turns;
    } cases[] = {{"WALL", true}, {"FLOOR", true}, {"PLAYER", false}, {"wall", false}, {"", false}};
    for (const auto& c : cases) {
        LevelFixture f({-300, 8.2f});
        game::EnemyController* w = AddWalker(f, {0, 0}, true);
        f.Activate();
        w->Check(c.word);
        f.Frame();
        EXPECT_EQ(w->faceRight, !c.turns) << c.word;
    }
}

// With no ground under either foot it turns every 0.3 s and no sooner; a checker turns it at once.
TEST(WalkerEdgeLock, TheEdgeTestWaitsThreeTenthsOfASecondBetweenTurnsButACheckerDoesNot) {
    LevelFixture f({-300, 8.2f});
    game::EnemyController* w = AddWalker(f, {0, 100}, true);  // in the air
    w->gameObject().GetComponent<engine::Rigidbody2D>()->gravityScale = 0;
    f.Activate();
    std::vector<double> flips;
    bool facing = w->faceRight;
    for (int i = 0; i < 75; ++i) {
        f.Frame();
        if (w->faceRight != facing) flips.push_back(engine::Time::timeAsDouble());
        facing = w->faceRight;
    }
    ASSERT_GE(flips.size(), 3u);
    for (size_t i = 1; i < flips.size(); ++i) {
        EXPECT_GE(flips[i] - flips[i - 1], 0.3 - 1e-6);
        EXPECT_LE(flips[i] - flips[i - 1], 0.3 + 3 * kFrame);
    }
    // Right after an edge turn the lock holds, yet a wall checker still turns it.
    ASSERT_TRUE(f.RunUntil([&] { return w->faceRight != facing; }, 1.0f));
    facing = w->faceRight;
    f.Frame();
    ASSERT_TRUE(w->edgeCheckBlocked());
    w->Check("WALL");
    f.Frame();
    EXPECT_NE(w->faceRight, facing);
}

// Paused, a walker stands still on the ground and keeps falling in the air.
TEST(WalkerPause, ThePausePanelStopsItsWalkButNotItsFall) {
    LevelFixture f({-300, 8.2f});
    game::EnemyController* ground = AddWalker(f, {0, 0}, true);
    game::EnemyController* air = AddWalker(f, {300, 200}, true);
    f.Activate();
    f.StartRun();
    f.ui->ShowPausePanel();
    ASSERT_EQ(f.player->pauseInt, 0);
    f.Frame(2);
    auto* grb = ground->gameObject().GetComponent<engine::Rigidbody2D>();
    auto* arb = air->gameObject().GetComponent<engine::Rigidbody2D>();
    EXPECT_EQ(grb->velocity().x, 0.0f);
    EXPECT_EQ(arb->velocity().x, 0.0f);
    const float y = air->transform().position().y;
    f.Frame(10);
    EXPECT_LT(air->transform().position().y, y - 1.0f);
    EXPECT_EQ(grb->velocity().x, 0.0f);
}
