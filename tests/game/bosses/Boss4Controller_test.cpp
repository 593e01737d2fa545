// The fourth boss's defeat scene: its order and timing (animations, sounds, music volume, shake),
// the camera's flight to the arena's viewpoint and its zooms, the rabbit held still, and a barrel
// stack that stays silent once the scene has begun.
#include "game/bosses/Boss4Controller.h"

#include <cmath>

#include <gtest/gtest.h>

#include "../enemies/EnemiesSupport.h"
#include "BossesSupport.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ScreenShake.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"

using namespace boss_test;

namespace {

struct Boss4 {
    GameObject* go = nullptr;
    game::Boss4Controller* boss = nullptr;
    engine::Animator* anim = nullptr;
    engine::Animator* wireAnim = nullptr;
    engine::Animator* stackAnim = nullptr;
    game::BarrelsInstantiate* spawner = nullptr;
    GameObject* smoke = nullptr;

    int Rolling() const {
        int n = 0;
        for (const auto& b : spawner->pool())
            if (b && b->activeSelf()) ++n;
        return n;
    }
};

Boss4 AddBoss4(LevelFixture& f, Vec2 stackAt) {
    Boss4 b;
    b.spawner = enemy_test::AddSpawner(f, stackAt, enemy_test::AddBarrelTemplate(f, false), 1.5f);
    b.stackAnim = AddAnimator(&b.spawner->gameObject());
    b.go = f.building->CreateGameObject("Boss4");
    b.go->transform().SetPosition({stackAt.x + 20, stackAt.y + 30, 0});
    b.anim = AddAnimator(b.go);
    GameObject* wire = f.building->CreateGameObject("Wire");
    b.wireAnim = AddAnimator(wire);
    b.smoke = f.building->CreateGameObject("Smoke");
    b.smoke->SetActive(false);
    b.boss = b.go->AddComponent<game::Boss4Controller>();
    b.boss->wire = wire;
    b.boss->barrelsStack = &b.spawner->gameObject();
    b.boss->smoke = b.smoke;
    return b;
}

// The boss beside a rabbit on the floor, with the scene's sounds recorded; activated.
struct Boss4Scene {
    engine::RecordingAudioBackend backend;
    LevelFixture f{{0, 8.2f}};
    SceneSounds sounds;
    Boss4 b;

    Boss4Scene() {
        sounds.Build(f, backend);
        b = AddBoss4(f, {-600, 2});
        f.Activate();
    }
};

}  // namespace

TEST(Boss4DefeatScene, RunsInOrderWithItsSoundsMusicShakeAndCamera) {
    Boss4Scene scene;
    auto& [backend, f, sounds, b] = scene;
    sounds.manager->musicSource->volume = 0.7f;
    f.StartRun();
    f.Seconds(1.0f);
    const Vec2 rabbitAtCall = f.RabbitPos();
    const Vec2 cameraAtCall = f.cameraObj->transform().position().xy();

    Timeline t;
    t.Watch("fuse burns", [&] { return b.wireAnim->GetTrigger("Exit"); });
    t.Watch("stack explodes", [&] { return b.stackAnim->GetTrigger("Explosion"); });
    t.Watch("boss explodes", [&] { return b.anim->GetTrigger("Explosion"); });
    t.Watch("smoke", [&] { return b.smoke->activeSelf(); });
    t.Watch("boss blown away", [&] { return b.anim->GetTrigger("ExplosionExit"); });
    t.Watch("shaking", [&] {
        const Vec2 c = f.cameraObj->transform().position().xy();
        return t.At("stack explodes") >= 0 && (c.x != -1027.0f || c.y != 532.0f);
    });
    t.Watch("camera on the rabbit", [&] { return f.cam->target.get() == f.rabbit && !f.cam->dropCamera; });
    t.Watch("cutscene over", [&] { return !f.player->cutscene; });
    t.Start();
    const double start = engine::Time::timeAsDouble();
    b.boss->Cutscene();
    EXPECT_TRUE(f.player->cutscene);
    EXPECT_TRUE(f.player->playerStop);
    EXPECT_FLOAT_EQ(f.RabbitVelocity().x, 0.0f);
    EXPECT_TRUE(f.cam->dropCamera);
    EXPECT_FALSE(b.spawner->spawning);
    EXPECT_TRUE(f.rabbitAnim->GetTrigger("Idle"));
    EXPECT_TRUE(b.anim->GetTrigger("Fear"));

    // The camera flies to the viewpoint and zooms out from 70 to 140 over its one second.
    t.Run(f, 0.5f);
    const Vec2 halfway = f.cameraObj->transform().position().xy();
    EXPECT_LT(halfway.x, cameraAtCall.x - 300);
    EXPECT_GT(Zoom(f), 95.0f);
    EXPECT_LT(Zoom(f), 115.0f);
    t.Run(f, 0.6f);
    EXPECT_NEAR(f.cameraObj->transform().position().x, -1027.0f, 1.0f);
    EXPECT_NEAR(f.cameraObj->transform().position().y, 532.0f, 1.0f);
    EXPECT_NEAR(f.cameraObj->transform().position().z, -35.9f, 0.1f);
    EXPECT_NEAR(Zoom(f), 140.0f, 2.0f);
    t.Run(f, 7.5f);  // to 8.6 s: still at the viewpoint after the shake
    EXPECT_NEAR(f.cameraObj->transform().position().x, -1027.0f, 0.01f);
    EXPECT_NEAR(f.cameraObj->transform().position().y, 532.0f, 0.01f);
    EXPECT_NEAR(Zoom(f), 140.0f, 2.0f);
    t.Run(f, 1.2f);  // past 8.7 s: back in to 70 over a second, following the rabbit
    EXPECT_NEAR(Zoom(f), 70.0f, 2.0f);

    const double frame = kFrame + 1e-4;
    EXPECT_NEAR(t.At("fuse burns"), 1.0, frame);
    EXPECT_NEAR(t.At("stack explodes"), 2.5, frame);
    EXPECT_NEAR(t.At("shaking"), 2.5, frame);
    EXPECT_NEAR(t.At("boss explodes"), 2.92, frame);
    EXPECT_NEAR(t.At("smoke"), 6.4, frame);
    EXPECT_NEAR(t.At("boss blown away"), 6.73, frame);
    EXPECT_NEAR(t.At("camera on the rabbit"), 8.7, frame);
    EXPECT_NEAR(t.At("cutscene over"), 8.7, frame);
    // The fuse is cut off by the blast, not when its clip ends; the music is quieter until 8.7 s.
    EXPECT_EQ(
        sounds.Log(backend, start),
        (std::vector<std::string>{"1.00 cutscene play fuse", "1.30 music volume 0.40", "2.50 cutscene stop",
                                  "6.50 cutscene play swoosh", "8.70 music volume 0.90"}));
    EXPECT_NEAR(f.RabbitPos().x, rabbitAtCall.x, 0.5f);
    EXPECT_TRUE(f.player->playerStop);  // runs on at the next tap
    EXPECT_FALSE(b.spawner->spawning);
}

// Once the scene has begun no barrel leaves the stack, not even after the start tap that follows
// the scene or a pause and resume (both raise the resume event); barrels already out roll on.
TEST(Boss4DefeatScene, TheStackStaysSilentAfterwardsWhileRollingBarrelsRollOn) {
    LevelFixture f({0, 8.2f});
    Boss4 b = AddBoss4(f, {-600, 2});
    f.Activate();
    f.StartRun();
    f.Seconds(1.2f);
    ASSERT_EQ(b.Rolling(), 1);
    GameObject* out = nullptr;
    for (const auto& r : b.spawner->pool())
        if (r && r->activeSelf()) out = r.get();
    const float x = out->transform().position().x;
    b.boss->Cutscene();
    f.Seconds(9.0f);
    EXPECT_GT(std::fabs(out->transform().position().x - x), 100.0f);
    f.Seconds(1.1f);
    f.StartRun();  // the tap after the scene
    f.Seconds(3.0f);
    f.ui->ShowPausePanel();
    f.Seconds(1.0f);
    f.ui->HidePausePanel();
    f.Seconds(1.0f);
    f.Tap();  // resume
    EXPECT_FALSE(b.spawner->spawning);
    const int before = b.Rolling();
    f.Seconds(5.0f);
    EXPECT_LE(b.Rolling(), before);
    EXPECT_TRUE(b.spawner->isSilenced());
}

// The scene runs once: the rabbit sent through the plunger's trigger again (a continue after a death
// past it) runs on, with no second fuse, camera flight or hold.
TEST(Boss4DefeatScene, RunsOnceForGood) {
    Boss4Scene scene;
    auto& [backend, f, sounds, b] = scene;
    f.StartRun();
    f.Seconds(1.0f);
    b.boss->Cutscene();
    f.Seconds(9.0f);
    ASSERT_FALSE(f.player->cutscene);
    f.StartRun();
    f.Seconds(0.5f);
    const double again = engine::Time::timeAsDouble();
    b.boss->Cutscene();
    EXPECT_FALSE(f.player->cutscene);
    EXPECT_FALSE(f.cam->dropCamera);
    EXPECT_GT(f.RabbitVelocity().x, 0.0f);
    f.Seconds(9.0f);
    EXPECT_TRUE(sounds.Log(backend, again).empty());
    EXPECT_EQ(f.cam->target.get(), f.rabbit);
}
