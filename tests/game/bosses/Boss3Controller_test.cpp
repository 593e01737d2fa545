// The third boss: what it sees, its anger and speed, turning at calm marks, the pen (lever, door,
// camera) closing once, and its defeat.
#include "game/bosses/Boss3Controller.h"

#include <cmath>

#include <gtest/gtest.h>

#include "../mechanisms/MechanismsSupport.h"
#include "BossesSupport.h"
#include "engine/core/Camera.h"
#include "game/camera/CameraMovement.h"
#include "game/enemies/EnemyCheckers.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/barrelController.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"
#include "game/player/PlayerController.h"

using namespace boss_test;

namespace {

struct Boss3 {
    GameObject* go = nullptr;
    game::Boss3Controller* boss = nullptr;
    engine::Rigidbody2D* body = nullptr;
    engine::Animator* anim = nullptr;

    float x() const { return go->transform().position().x; }
    float speed() const { return body->velocity().x; }
};

// The boss standing on the floor at `x` (its centre 15 above the floor, its foot rays 1 above),
// with its checker in front; walking at `speed`.
Boss3 AddBoss3(LevelFixture& f, float x, float speed, bool faceRight = false,
               const char* checkerType = "Floor") {
    Boss3 b;
    b.go = f.building->CreateGameObject("Boss3");
    b.go->SetTag("Obstacle");
    b.go->transform().SetPosition({x, 15, 0});
    b.body = b.go->AddComponent<engine::Rigidbody2D>();
    b.body->gravityScale = 40;
    auto* box = b.go->AddComponent<engine::BoxCollider2D>();
    box->size = {28, 29.5f};
    box->friction = 0;
    b.anim = AddAnimator(b.go);
    b.boss = b.go->AddComponent<game::Boss3Controller>();
    b.boss->setRunSpeed = speed;
    b.boss->raycastsLenght = 4;
    b.boss->faceRight = faceRight;
    GameObject* c = f.building->CreateGameObject("Checker", &b.go->transform());
    c->transform().SetLocalPosition({-17, 2, 0});
    auto* cb = c->AddComponent<engine::BoxCollider2D>();
    cb->size = {4, 10};
    cb->isTrigger = true;
    auto* checker = c->AddComponent<game::EnemyCheckers>();
    checker->enemy = b.go;
    checker->checkerType = checkerType;
    checker->enemyType = "Boss3";
    return b;
}

// The rabbit, halted before its start tap, held at a point (its body is kinematic until then).
void HoldRabbit(LevelFixture& f, Vec2 at) {
    f.rabbit->transform().SetPosition({at.x, at.y, 0});
}

}  // namespace

TEST(Boss3Sight, TheRabbitAheadNearerThan150WithinSixteenUpOrDownAndMoreThan30OnAngersIt) {
    struct Case {
        const char* name;
        bool faceRight;
        float ahead, dy;  // rabbit relative to the boss, "ahead" along its facing
        bool angers;
    };
    const Case cases[] = {
        {"31 ahead", false, 31, 0, true},
        {"30 ahead", false, 30, 0, false},
        {"149 ahead", false, 149, 0, true},
        {"150 ahead", false, 150, 0, false},
        {"15.9 above", false, 60, 15.9f, true},
        {"16 above", false, 60, 16, false},
        {"15.9 below", false, 60, -15.9f, true},
        {"16 below", false, 60, -16, false},
        {"31 behind", false, -31, 0, false},
        {"right behind it", false, -1, 0, false},
        {"facing right, 31 ahead", true, 31, 0, true},
        {"facing right, 31 behind", true, -31, 0, false},
    };
    for (const Case& c : cases) {
        LevelFixture f({-400, 40});
        Boss3 b = AddBoss3(f, 300, 0, c.faceRight);
        f.Activate();
        const float dir = c.faceRight ? 1.0f : -1.0f;
        HoldRabbit(f, {300 + dir * c.ahead, 15 + c.dy});
        f.Frame();
        EXPECT_EQ(b.boss->angry, c.angers) << c.name;
        EXPECT_EQ(b.anim->GetTrigger("GetAngry"), c.angers) << c.name;
    }
}

TEST(Boss3Anger, ASightingChargesAtFourTimesTheSpeedForThreeSecondsFromTheLastSighting) {
    LevelFixture f({-400, 40});
    Boss3 b = AddBoss3(f, 300, 20);
    f.Activate();
    f.Seconds(0.5f);
    EXPECT_NEAR(b.speed(), -20, 0.01f);
    HoldRabbit(f, {b.x() - 100, 15});
    f.Frame();
    HoldRabbit(f, {-400, 40});  // out of sight again
    const double seen = engine::Time::timeAsDouble();
    f.Frame(2);
    EXPECT_NEAR(b.speed(), -80, 0.01f);
    // Seen again 2 s later: the three seconds start over.
    f.Seconds(2.0f);
    HoldRabbit(f, {b.x() - 100, 15});
    f.Frame();
    HoldRabbit(f, {-400, 40});
    const double seenAgain = engine::Time::timeAsDouble();
    ASSERT_TRUE(f.RunUntil([&] { return !b.boss->angry; }, 5.0f));
    EXPECT_NEAR(engine::Time::timeAsDouble() - seenAgain, 3.0, 2 * kFrame);
    EXPECT_GT(engine::Time::timeAsDouble() - seen, 4.9);
    EXPECT_TRUE(b.anim->GetTrigger("GetCalm"));
    f.Frame(2);
    EXPECT_NEAR(std::fabs(b.speed()), 20, 0.01f);
}

TEST(Boss3CalmMarks, ACalmBossTurnsAtACalmMarkAndAnAngryOneRunsThrough) {
    for (bool angry : {false, true}) {
        LevelFixture f({-400, 40});
        Boss3 b = AddBoss3(f, 300, 20);
        f.AddBox("Calm", "CalmWall", {240, 15}, {4, 30}, true);
        f.Activate();
        bool turned = false;
        for (float t = 0; t < 3.0f; t += kFrame) {
            if (angry) HoldRabbit(f, {b.x() - 100, 15});
            f.Frame();
            turned = turned || b.boss->faceRight;
        }
        EXPECT_EQ(turned, !angry) << (angry ? "angry" : "calm");
        if (angry) {
            EXPECT_LT(b.x(), 200.0f);
        } else {
            EXPECT_GT(b.x(), 240.0f);
        }
    }
}

// A checker of another kind never turns the boss at walls; calm marks and the pen still reach it.
TEST(Boss3CalmMarks, ACheckerOfAnotherKindTurnsItAtCalmMarksButNotAtWalls) {
    LevelFixture f({-400, 40});
    Boss3 b = AddBoss3(f, 300, 20, false, "Sight");
    f.AddFloor({230, 30}, {18, 40});  // a wall on its way: only its foot rays and body meet it
    f.AddBox("Calm", "CalmWall", {280, 15}, {4, 30}, true);
    f.Activate();
    ASSERT_TRUE(f.RunUntil([&] { return b.boss->faceRight; }, 3.0f)) << "the calm mark turns it";
    EXPECT_GT(b.x(), 280.0f);
    f.Seconds(0.5f);
    b.boss->faceRight = false;  // back towards the wall, through the mark's far side
    b.go->transform().SetPosition({255, 15, 0});
    f.Seconds(3.0f);
    EXPECT_FALSE(b.boss->faceRight) << "a wall never turns it through this checker";
}

TEST(Boss3Ledges, ItTurnsAtTheEndOfItsGroundAndAtWalls) {
    LevelFixture f({-400, 40}, false);
    f.AddFloor({300, -9}, {200, 18});  // ground from 200 to 400
    f.AddFloor({390, 27}, {20, 18});   // a wall at its right end, 380 to 400
    Boss3 b = AddBoss3(f, 300, 30);
    f.Activate();
    float lowest = 1e9f, highest = -1e9f;
    for (float t = 0; t < 12.0f; t += kFrame) {
        f.Frame();
        lowest = std::min(lowest, b.x());
        highest = std::max(highest, b.x());
    }
    EXPECT_GT(lowest, 200.0f);   // turned where the ground ends, never fell off
    EXPECT_LT(highest, 366.0f);  // turned at the wall
    EXPECT_LT(lowest, 230.0f);
    EXPECT_GT(highest, 340.0f);
    EXPECT_GT(b.go->transform().position().y, 10.0f);
}

namespace {

struct Arena {
    game::LeverController* lever = nullptr;
    game::MovingPlatformController* door = nullptr;
    GameObject* pen = nullptr;
};

// A pen zone from 200 to 260, a lever near the rabbit and a door that rises two tiles.
Arena AddArena(LevelFixture& f, Boss3& b, bool leverOn) {
    Arena a;
    a.pen = f.AddBox("Pen", "BossLocked", {230, 20}, {60, 40}, true);
    a.door = mech_test::AddPlatform(f, {180, 60}, {18, 36}, 2, 0, -1, 60);
    a.lever = mech_test::AddLever(f, {-300, 6}, leverOn);
    b.boss->lever = &a.lever->gameObject();
    b.boss->doors = &a.door->gameObject();
    return a;
}

}  // namespace

TEST(Boss3Pen, WithTheLeverOnThePenClosesOnceTheDoorAtPoint8AndTheCameraAt1Point6) {
    LevelFixture f({-400, 40});
    Boss3 b = AddBoss3(f, 300, 20);
    Arena a = AddArena(f, b, true);
    f.Activate();
    f.cam->dropCamera = true;  // the arena's wide view
    Timeline t;
    t.Watch("penned", [&] { return b.boss->bossLocked; });
    t.Watch("lever blocked", [&] { return a.lever->blocked; });
    t.Watch("door ordered", [&] { return a.door->GetState(); });
    t.Watch("camera follows", [&] { return !f.cam->dropCamera; });
    t.Watch("zoom 140", [&] { return Zoom(f) > 137; });  // a frame into the zoom from 140
    t.Watch("zoom 75", [&] { return t.At("zoom 140") >= 0 && std::fabs(Zoom(f) - 75) < 1.5f; });
    t.Start();
    ASSERT_TRUE(f.RunUntil(
        [&] {
            t.Sample();
            return b.boss->bossLocked;
        },
        5.0f));
    const double penned = t.At("penned");
    t.Run(f, 3.0f);
    const double frame = kFrame + 1e-4;
    EXPECT_NEAR(t.At("lever blocked"), penned, frame);
    EXPECT_NEAR(t.At("door ordered") - penned, 0.8, frame);
    EXPECT_NEAR(t.At("camera follows") - penned, 1.6, frame);
    EXPECT_NEAR(t.At("zoom 140") - penned, 1.6, frame);
    EXPECT_NEAR(t.At("zoom 75") - penned, 2.6, 2 * frame);
    EXPECT_TRUE(b.boss->penClosed());
    EXPECT_TRUE(b.boss->angry);  // kept angry while penned
    const engine::Vec3 doorTarget = a.door->GetTargetPosition();
    EXPECT_NEAR(doorTarget.y, 60 - 36, 0.01f);

    // Out of the pen and in again: the door does not move a second time.
    b.go->transform().SetPosition({320, 15, 0});
    f.Seconds(0.5f);
    b.go->transform().SetPosition({235, 15, 0});
    f.Seconds(2.0f);
    EXPECT_TRUE(a.door->GetState());
    EXPECT_EQ(a.door->GetTargetPosition().y, doorTarget.y);

    // A continue after the pen closed brings the rabbit through the arena's trigger again: the
    // camera keeps following it at the standard zoom instead of flying back to the arena for good.
    f.cam->ChangePositionBoss3();
    EXPECT_FALSE(f.cam->dropCamera);
    EXPECT_FALSE(f.cam->IsRunning("ChangeCameraPosition"));
    f.Seconds(1.5f);
    EXPECT_NEAR(Zoom(f), 75, 0.5f);
}

TEST(Boss3Pen, LeavingThePenBeforeTheLeverIsThrownFreesItAndTheLeverThenDoesNothing) {
    LevelFixture f({-400, 40});
    Boss3 b = AddBoss3(f, 300, 20);
    Arena a = AddArena(f, b, false);
    f.Activate();
    ASSERT_TRUE(f.RunUntil([&] { return b.boss->bossLocked; }, 5.0f));
    ASSERT_TRUE(f.RunUntil([&] { return !b.boss->bossLocked; }, 10.0f));  // walked on through it
    a.lever->leverState = true;
    f.Seconds(3.0f);
    EXPECT_FALSE(a.lever->blocked);
    EXPECT_FALSE(a.door->GetState());
    EXPECT_FALSE(b.boss->penClosed());
}

TEST(Boss3Defeat, CheckPlayerKillsItBouncesTheRabbitAndRemovesItHalfASecondLater) {
    LevelFixture f({-400, 8.2f});
    Boss3 b = AddBoss3(f, 300, 20);
    f.Activate();
    f.StartRun();
    for (const char* other : {"", "CEILING", "wall"}) {
        b.boss->Check(other);
        f.Frame();
        EXPECT_FALSE(b.boss->touchWall) << other;
        EXPECT_TRUE(b.go->CompareTag("Obstacle")) << other;
    }
    b.boss->Check("PLAYER");
    EXPECT_TRUE(b.anim->GetTrigger("Die"));
    EXPECT_TRUE(b.go->CompareTag("EnemyDied"));
    EXPECT_EQ(b.boss->currentRunSpeed(), 0.0f);
    EXPECT_GT(f.RabbitVelocity().y, 100.0f);
    engine::Ref<GameObject> ref = b.go;
    f.Seconds(0.45f);
    EXPECT_TRUE(ref);
    f.Seconds(0.1f);
    EXPECT_FALSE(ref);
}
