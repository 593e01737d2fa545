// The pursuer: waiting for the start tap, keeping pace and closing to 80 units behind the rabbit,
// its speed while the rabbit does not run right, coasting to a stop at the rabbit's death, the stop
// mark with its speech box, and where a continue puts it.
#include "game/bosses/BossController.h"

#include <cmath>

#include <gtest/gtest.h>

#include "BossesSupport.h"
#include "game/camera/CameraMovement.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"

using namespace boss_test;

namespace {

struct Pursuer {
    GameObject* go = nullptr;
    game::BossController* boss = nullptr;
    engine::Rigidbody2D* body = nullptr;
    GameObject* textBox = nullptr;

    float x() const { return go->transform().position().x; }
    float speed() const { return body->velocity().x; }
};

// A pursuer as the level's prefab builds it: a body without gravity and a hazard box that passes
// through the ground, 12 units above the floor.
Pursuer AddPursuer(LevelFixture& f, float x, float runSpeed = 55) {
    Pursuer p;
    p.go = f.building->CreateGameObject("Pursuer");
    p.go->SetTag("Obstacle");
    p.go->transform().SetPosition({x, 14, 0});
    p.body = p.go->AddComponent<engine::Rigidbody2D>();
    p.body->gravityScale = 0;
    auto* box = p.go->AddComponent<engine::BoxCollider2D>();
    box->size = {24, 24};
    box->isTrigger = true;
    p.boss = p.go->AddComponent<game::BossController>();
    p.boss->runSpeed = runSpeed;
    p.boss->player = f.rabbit;
    p.textBox = f.building->CreateGameObject("SpeechBox", &p.go->transform());
    p.textBox->SetActive(false);
    p.boss->textBox = p.textBox;
    return p;
}

}  // namespace

TEST(Pursuer, StandsUntilTheStartTapThenClosesToEightyBehindAndKeepsPace) {
    LevelFixture f({0, 8.2f});
    Pursuer p = AddPursuer(f, -300);
    f.Activate();
    f.Seconds(2.0f);
    EXPECT_FLOAT_EQ(p.x(), -300.0f);
    EXPECT_FLOAT_EQ(p.speed(), 0.0f);

    f.Tap();
    // The gap shrinks by about 63 % of what is left each second, on top of the rabbit's pace. On the
    // ground the rabbit covers a little less than its 90 units/s while the pursuer, whose box passes
    // through everything, covers all of it: the two settle a few units nearer than 80.
    std::vector<float> gaps;
    for (int second = 0; second < 8; ++second) {
        f.Seconds(1.0f);
        gaps.push_back(f.RabbitPos().x - p.x());
    }
    EXPECT_GT(gaps[0], 150.0f);
    EXPECT_LT(gaps[2], 110.0f);
    for (size_t i = 1; i < gaps.size(); ++i) EXPECT_LT(gaps[i], gaps[i - 1] + 0.5f) << "second " << i + 1;
    EXPECT_NEAR(gaps[7], gaps[6], 0.5f);  // settled
    EXPECT_GT(gaps[7], 70.0f);
    EXPECT_LE(gaps[7], 80.0f);
    EXPECT_NEAR(p.speed(), f.RabbitVelocity().x, 0.01f);
    EXPECT_FALSE(f.player->gameOver);
    EXPECT_NEAR(p.go->transform().position().y, 14.0f, 0.01f);  // it never sinks or rises
}

TEST(Pursuer, WhenTheRabbitDoesNotRunRightItRunsAtItsOwnSpeedTimesPause) {
    struct Case {
        const char* name;
        float rabbitSpeed;
        bool rabbitFacesRight;
        bool paused;
        float expected;
    };
    const Case cases[] = {
        {"rabbit runs right at 30", 30, true, false, 30},
        {"rabbit runs left", 90, false, false, 55},
        {"pause panel open", 90, true, true, 0},
    };
    for (const Case& c : cases) {
        LevelFixture f({0, 8.2f});
        f.player->faceRight = c.rabbitFacesRight;
        f.player->setRunSpeed = c.rabbitSpeed;
        Pursuer p = AddPursuer(f, c.rabbitFacesRight ? -200 : 400);
        f.Activate();
        f.StartRun();
        f.Seconds(0.5f);
        if (c.paused) {
            f.ui->ShowPausePanel();
            f.Frame(2);
        }
        EXPECT_NEAR(p.speed(), c.expected, 0.01f) << c.name;
        const float before = p.x();
        f.Frame(10);
        if (c.paused) {
            // The paused rabbit is halted, so the pull rests too: the pursuer stands still.
            EXPECT_FLOAT_EQ(p.x(), before) << c.name;
        } else {
            // Running at its own speed, and pulled towards its place 80 behind the rabbit.
            const float byVelocity = c.expected * 10 * kFrame;
            EXPECT_GT(std::fabs(p.x() - before), 0.5f * byVelocity) << c.name;
        }
    }
}

TEST(Pursuer, TheRabbitsDeathStopsTheChaseAndThePursuerCoastsToAStop) {
    LevelFixture f({0, 8.2f});
    Pursuer p = AddPursuer(f, -150);
    f.Activate();
    f.StartRun();
    f.Seconds(2.0f);
    const float running = p.speed();
    ASSERT_GT(running, 80.0f);
    f.player->Death();
    f.player->gameOver = true;
    EXPECT_FALSE(p.boss->run);
    f.Seconds(1.0f / 3.0f);
    EXPECT_LT(p.speed(), running * 0.4f);
    f.Seconds(1.5f);
    EXPECT_LT(p.speed(), 1.0f);
}

TEST(Pursuer, AtItsStopMarkItHaltsAndHalfASecondLaterTheCameraLetsGoAndItSpeaks) {
    LevelFixture f({0, 8.2f});
    Pursuer p = AddPursuer(f, -120);
    f.AddBox("BossStop", "BossStop", {400, 20}, {10, 60}, true);
    f.Activate();
    f.StartRun();
    ASSERT_TRUE(f.RunUntil([&] { return !p.boss->run; }, 10.0f));
    const double stoppedAt = engine::Time::timeAsDouble();
    EXPECT_GT(p.x(), 380.0f);
    f.Seconds(0.45f);
    EXPECT_FALSE(p.textBox->activeSelf());
    EXPECT_FALSE(f.cam->dropCamera);
    ASSERT_TRUE(f.RunUntil([&] { return p.textBox->activeSelf(); }, 0.2f));
    EXPECT_NEAR(engine::Time::timeAsDouble() - stoppedAt, 0.5, kFrame + 1e-4);
    EXPECT_TRUE(f.cam->dropCamera);
    f.Seconds(1.0f);
    EXPECT_LT(p.speed(), 5.0f);
}

// A continue at a checkpoint far behind the death point would leave the pursuer ahead of the
// rabbit, its pull sweeping its hazard box back through the rabbit. It goes back behind instead;
// one already behind stays where it is.
TEST(Pursuer, AContinueBehindThePursuerPutsItEightyBehindTheRabbit) {
    struct Case {
        const char* name;
        float checkpointX;
        float expectedGap;  // rabbit x - pursuer x after the continue; < 0: wherever it stood
    };
    const Case cases[] = {
        {"checkpoint far behind the pursuer", 60, 80},
        {"checkpoint far ahead of the pursuer", 1100, -1},
    };
    for (const Case& c : cases) {
        LevelFixture f({c.checkpointX - 30, 8.2f});
        f.AddCheckpoint(1, {c.checkpointX, 15});
        Pursuer p = AddPursuer(f, c.checkpointX - 150);
        f.Activate();
        f.StartRun();
        ASSERT_TRUE(f.RunUntil([&] { return f.player->activeCheckpoint == 1; }, 2.0f)) << c.name;
        // Far on: the pursuer now stands beyond the checkpoint.
        f.Seconds(6.0f);
        if (c.checkpointX > 1000) {
            // This time the pursuer is left far behind before the death: it waits at its place.
            p.go->transform().SetPosition({c.checkpointX - 600, 14, 0});
        }
        f.player->Death();
        f.player->gameOver = true;
        f.Seconds(2.5f);
        const float pursuerAtDeath = p.x();
        f.ui->Continue();
        f.Frame();
        const float rabbit = f.RabbitPos().x;
        ASSERT_NEAR(rabbit, c.checkpointX, 2.0f) << c.name;
        if (c.expectedGap > 0) {
            EXPECT_NEAR(rabbit - p.x(), c.expectedGap, 0.5f) << c.name;
        } else {
            EXPECT_NEAR(p.x(), pursuerAtDeath, 0.5f) << c.name;
        }
        // And the chase resumes from there without touching the rabbit.
        f.Seconds(1.1f);
        f.StartRun();
        f.Seconds(3.0f);
        EXPECT_FALSE(f.player->gameOver) << c.name;
        EXPECT_GT(f.RabbitPos().x - p.x(), 60.0f) << c.name;
    }
}
