// The second boss: its pool of 20 projectiles and the two-second rhythm, projectiles moving a fixed
// step per frame and going home at a sink, the pause panel's cancel and restart, and the timed
// death scene with its sounds and camera.
#include "game/bosses/Boss2Controller.h"

#include <cmath>

#include <gtest/gtest.h>

#include "BossesSupport.h"
#include "game/bosses/Rainbow.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ScreenShake.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"

using namespace boss_test;

namespace {

struct Boss2 {
    GameObject* go = nullptr;
    game::Boss2Controller* boss = nullptr;
    engine::Animator* anim = nullptr;
    engine::Rigidbody2D* body = nullptr;
    GameObject* textBox = nullptr;
    engine::Animator* textBoxAnim = nullptr;
    GameObject* dust = nullptr;

    int Flying() const {
        int n = 0;
        for (const auto& f : boss->pool())
            if (f && f->activeSelf()) ++n;
        return n;
    }
};

// The boss high on a ledge at `at`, firing leftwards `speed` units per frame over the rabbit's head;
// a sink at `sinkX` when given.
Boss2 AddBoss2(LevelFixture& f, Vec2 at, float speed = -2, float sinkX = NAN) {
    Boss2 b;
    GameObject* holder = f.building->CreateGameObject("Templates");
    holder->SetActive(false);
    GameObject* fish = f.building->CreateGameObject("Fish", &holder->transform());
    fish->SetTag("Obstacle");
    auto* fishBody = fish->AddComponent<engine::Rigidbody2D>();
    fishBody->gravityScale = 0;
    auto* fishBox = fish->AddComponent<engine::BoxCollider2D>();
    fishBox->size = {10, 6};
    fishBox->isTrigger = true;
    fish->AddComponent<game::Rainbow>()->speed = speed;

    b.go = f.building->CreateGameObject("Boss2");
    b.go->transform().SetPosition({at.x, at.y, 0});
    b.body = b.go->AddComponent<engine::Rigidbody2D>();
    b.body->isKinematic = true;
    b.go->AddComponent<engine::BoxCollider2D>()->size = {30, 30};
    b.anim = AddAnimator(b.go);
    b.textBox = f.building->CreateGameObject("SpeechBox");
    b.textBoxAnim = AddAnimator(b.textBox);
    b.textBox->SetActive(false);
    b.dust = f.building->CreateGameObject("Dust");
    b.dust->SetActive(false);
    b.boss = b.go->AddComponent<game::Boss2Controller>();
    b.boss->fish_template = fish;
    b.boss->bossTxtBox = b.textBox;
    b.boss->dust = b.dust;
    if (!std::isnan(sinkX)) f.AddBox("Sink", "FishDestroyer", {sinkX, at.y}, {8, 40}, true);
    return b;
}

// Projectiles that left the pool in this frame (one coming home in the same frame does not hide it).
int Fired(const Boss2& b, std::vector<bool>& was) {
    was.resize(b.boss->pool().size(), false);
    int n = 0;
    for (size_t i = 0; i < was.size(); ++i) {
        const bool now = b.boss->pool()[i] && b.boss->pool()[i]->activeSelf();
        if (now && !was[i]) ++n;
        was[i] = now;
    }
    return n;
}

// Frames until the next projectile leaves the pool; the game time then, or -1.
double NextShot(LevelFixture& f, const Boss2& b, float within) {
    std::vector<bool> was;
    Fired(b, was);
    for (float t = 0; t < within; t += kFrame) {
        f.Frame();
        if (Fired(b, was) > 0) return engine::Time::timeAsDouble();
    }
    return -1;
}

int ShotsDuring(LevelFixture& f, const Boss2& b, float seconds) {
    std::vector<bool> was;
    Fired(b, was);
    int shots = 0;
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) {
        f.Frame();
        shots += Fired(b, was);
    }
    return shots;
}

}  // namespace

TEST(Boss2Firing, TwentyProjectilesWaitInThePoolAndOneLeavesEveryTwoSecondsTheFirstAfterOne) {
    LevelFixture f({-400, 8.2f});
    Boss2 b = AddBoss2(f, {300, 60}, -2, -100);
    f.Activate();
    ASSERT_EQ(b.boss->pool().size(), 20u);
    EXPECT_EQ(b.Flying(), 0);
    EXPECT_TRUE(b.anim->GetBool("Shot"));  // winding up from the start, before any tap
    const double first = NextShot(f, b, 1.5f);
    EXPECT_NEAR(first, 1.0, kFrame + 1e-4);
    EXPECT_FALSE(b.anim->GetBool("Shot"));
    GameObject* fish = b.boss->pool()[0].get();
    ASSERT_TRUE(fish->activeSelf());
    // Placed just in front of the boss's middle, then a fixed step each frame.
    const float x0 = fish->transform().position().x;
    EXPECT_NEAR(x0, 299 - 2, 2.01f);
    EXPECT_NEAR(fish->transform().position().y, 59.5f, 0.01f);
    f.Frame(30);
    EXPECT_NEAR(fish->transform().position().x, x0 - 60, 0.01f);
    EXPECT_NEAR(NextShot(f, b, 2.5f) - first, 2.0, kFrame + 1e-4);
    // The first reaches the sink 400 units on (200 frames) and is back in the pool: the first
    // free one in list order, so it is the next to fly, from the boss again.
    f.Seconds(1.45f);
    EXPECT_FALSE(fish->activeSelf());
    EXPECT_NEAR(NextShot(f, b, 1.0f) - first, 4.0, kFrame + 1e-4);
    EXPECT_TRUE(fish->activeSelf());
    EXPECT_NEAR(fish->transform().position().x, x0, 2.01f);
}

TEST(Boss2Firing, WithAllTwentyInFlightAShotFiresNothingAndTheRhythmGoesOn) {
    LevelFixture f({-400, 8.2f});
    Boss2 b = AddBoss2(f, {300, 60}, -0.5f);  // slow, and no sink: none comes back
    f.Activate();
    f.Seconds(39.5f);
    ASSERT_EQ(b.Flying(), 20);
    // The 21st shot would fall at 41 s; the wind-ups keep their beat all the same.
    Timeline t;
    t.Start();
    t.Watch("wind-up at 40", [&] { return b.anim->GetBool("Shot"); });
    t.Run(f, 0.6f);
    const double windUp = t.At("wind-up at 40");
    EXPECT_NEAR(windUp, 0.5, kFrame + 1e-4);
    f.Seconds(1.0f);
    EXPECT_EQ(b.Flying(), 20);
    EXPECT_FALSE(b.anim->GetBool("Shot"));  // the empty shot still ends the wind-up
}

TEST(Boss2Pause, APauseBetweenWindUpAndShotCancelsItAndTheResumeStartsOneFreshRhythm) {
    LevelFixture f({-400, 8.2f});
    Boss2 b = AddBoss2(f, {300, 60}, -2, -100);
    f.Activate();
    f.StartRun();
    ASSERT_GT(NextShot(f, b, 1.5f), 0);
    f.Seconds(1.5f);  // 0.5 s into the next wind-up
    ASSERT_TRUE(b.anim->GetBool("Shot"));
    f.ui->ShowPausePanel();
    EXPECT_FALSE(b.boss->spawnFishes);
    const int flying = b.Flying();
    f.Seconds(1.0f);
    f.ui->HidePausePanel();
    f.Seconds(3.0f);  // long past the cancelled shot
    EXPECT_EQ(b.Flying(), flying);
    // The start tap resumes play: a fresh wind-up, one second to the next shot, then every two.
    f.Tap();
    const double resumed = engine::Time::timeAsDouble();
    EXPECT_TRUE(b.boss->spawnFishes);
    const double next = NextShot(f, b, 1.5f);
    EXPECT_NEAR(next - resumed, 1.0, kFrame + 1e-4);
    EXPECT_EQ(ShotsDuring(f, b, 9.9f), 4);  // one rhythm, not two
}

TEST(Boss2Pause, AResumeWithoutAPauseStartsNothingAndProjectilesStandStillWhilePaused) {
    LevelFixture f({-400, 8.2f});
    Boss2 b = AddBoss2(f, {300, 60}, -2, -100);
    f.Activate();
    f.Seconds(1.1f);  // one projectile out
    f.StartRun();     // raises the resume with firing still on
    EXPECT_EQ(ShotsDuring(f, b, 9.9f), 5);
    GameObject* fish = nullptr;
    for (const auto& r : b.boss->pool())
        if (r && r->activeSelf()) fish = r.get();
    ASSERT_NE(fish, nullptr);
    f.ui->ShowPausePanel();
    const float x = fish->transform().position().x;
    f.Seconds(0.5f);
    EXPECT_FLOAT_EQ(fish->transform().position().x, x);
}

// The level's StopSpawn ends the firing; the start tap after a death (every start tap raises the
// resume) must not undo it. A pause and resume afterwards starts a fresh rhythm.
TEST(Boss2Pause, StopSpawnHoldsThroughStartTapsAndEndsOnlyWithAPause) {
    LevelFixture f({-400, 8.2f});
    Boss2 b = AddBoss2(f, {300, 60}, -2, -100);
    f.Activate();
    f.StartRun();
    f.Seconds(1.5f);
    b.boss->StopSpawn();
    f.Seconds(1.0f);
    f.player->Death();
    f.player->gameOver = true;
    f.Seconds(2.5f);
    f.ui->Continue();
    f.Seconds(1.2f);
    f.Tap();
    EXPECT_GT(f.pauseOffCount, 1);
    EXPECT_FALSE(b.boss->spawnFishes);
    EXPECT_EQ(ShotsDuring(f, b, 4.0f), 0);
    f.ui->ShowPausePanel();
    f.Seconds(1.0f);
    f.ui->HidePausePanel();
    f.Seconds(1.0f);
    f.Tap();
    EXPECT_TRUE(b.boss->spawnFishes);
    EXPECT_EQ(ShotsDuring(f, b, 4.0f), 2);
}

// The death scene, step by step: what the camera follows and how far it looks, which sounds play
// on which source, and the rabbit held still until the camera is back on it.
TEST(Boss2DeathScene, RunsItsStepsAtTheirTimesAndFiresNoMoreUntilAPause) {
    engine::RecordingAudioBackend backend;
    LevelFixture f({0, 8.2f});
    SceneSounds sounds;
    sounds.Build(f, backend);
    Boss2 b = AddBoss2(f, {300, 60}, -2, 100);
    f.Activate();
    f.StartRun();
    f.Seconds(1.0f);
    const Vec2 rabbitAtCall = f.RabbitPos();
    ASSERT_GT(f.RabbitVelocity().x, 80.0f);
    const int flying = b.Flying();

    Timeline t;
    t.Watch("text box", [&] { return b.textBox->activeSelf(); });
    t.Watch("falls", [&] { return !b.body->isKinematic; });
    t.Watch("camera dropped", [&] { return f.cam->dropCamera; });
    t.Watch("hide", [&] { return b.textBoxAnim->GetTrigger("Hide"); });
    t.Watch("dust", [&] { return b.dust->activeSelf(); });
    t.Watch("camera on the rabbit", [&] { return f.cam->target.get() == f.rabbit; });
    t.Watch("camera free", [&] { return t.At("camera dropped") >= 0 && !f.cam->dropCamera; });
    t.Watch("cutscene over", [&] { return !f.player->cutscene; });
    t.Start();
    const double start = engine::Time::timeAsDouble();
    b.boss->Cutscene();
    EXPECT_TRUE(f.player->cutscene);
    EXPECT_EQ(f.cam->target.get(), b.go);
    EXPECT_TRUE(f.player->playerStop);
    EXPECT_FLOAT_EQ(f.RabbitVelocity().x, 0.0f);  // halted, not sliding on
    EXPECT_TRUE(f.rabbitAnim->GetTrigger("Idle"));
    EXPECT_TRUE(b.anim->GetTrigger("Death"));

    // The camera swings to the boss within a second (its follow is a 0.15 s spring).
    t.Run(f, 1.0f);
    EXPECT_NEAR(f.cameraObj->transform().position().x, 300, 12.0f);
    EXPECT_NEAR(Zoom(f), 75, 0.01f);
    t.Run(f, 3.0f);
    const double frame = kFrame + 1e-4;
    EXPECT_NEAR(t.At("text box"), 0.3, frame);
    EXPECT_NEAR(t.At("falls"), 1.3, frame);
    EXPECT_NEAR(t.At("camera dropped"), 1.3, frame);
    EXPECT_NEAR(t.At("hide"), 1.3, frame);
    EXPECT_NEAR(t.At("dust"), 1.4, frame);
    EXPECT_NEAR(t.At("camera on the rabbit"), 3.7, frame);
    EXPECT_NEAR(t.At("camera free"), 3.7, frame);
    EXPECT_NEAR(t.At("cutscene over"), 3.7, frame);
    EXPECT_EQ(sounds.Log(backend, start),
              (std::vector<std::string>{"1.40 cutscene play swoosh", "2.50 cutscene play explosion"}));
    EXPECT_LT(b.go->transform().position().y, 40.0f);  // it fell
    EXPECT_NEAR(f.RabbitPos().x, rabbitAtCall.x, 0.5f);
    EXPECT_TRUE(f.player->playerStop);  // runs on at the next tap
    EXPECT_LE(b.Flying(), flying);      // nothing fired since the call

    // Only a pause and resume set it firing again, from wherever the boss now lies.
    f.StartRun();
    EXPECT_EQ(NextShot(f, b, 3.0f), -1);
    f.ui->ShowPausePanel();
    f.Seconds(1.0f);
    f.ui->HidePausePanel();
    f.Seconds(1.0f);
    f.Tap();
    EXPECT_TRUE(b.boss->spawnFishes);
    EXPECT_GT(NextShot(f, b, 1.5f), 0);
}
