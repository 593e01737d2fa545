/*
 * Checks what the level camera shows and where it stands, the screen shake, and a sky that scales
 * with the zoom. The camera tests build a LevelFixture, set the screen size and the camera's
 * fields, and then call Activate, so the camera starts with those values. From there they run
 * frames and read the camera's transform and orthographic size. The shake tests do without a
 * level: a bare Engine with one shaken object is enough, reached through the static Shake call and
 * its shared instance.
 */
#include "engine/core/Camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "common/LevelFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ScreenShake.h"
#include "game/camera/ZoomScaler.h"
#include "game/player/PlayerController.h"

using level_test::LevelFixture;

TEST(LevelCamera, HalfHeightKeepsTheVisibleWidthOnEveryScreen) {
    struct Case {
        int w, h;
        float halfHeight;
    };
    for (Case c : {Case{1280, 720, 75.0f}, Case{1440, 720, 66.6667f}, Case{1024, 768, 100.0f}}) {
        engine::LogCapture log;
        LevelFixture f;
        engine::Screen::SetSize(c.w, c.h);  // the screen belongs to the running engine
        f.Activate();
        auto* cam = f.cameraObj->GetComponent<engine::Camera>();
        EXPECT_NEAR(cam->orthographicSize, c.halfHeight, 1e-3) << c.w << "x" << c.h;
        EXPECT_NEAR(cam->HalfExtents().x * 2, 266.67f, 0.01f);
        EXPECT_TRUE(log.Contains("ASPECT: ")) << c.w;
    }
}

TEST(LevelCamera, FollowsTheTargetOrHoldsAFixedHeight) {
    struct Case {
        int w, h;
        bool moveYAxis;
        float height;  // NAN: the target's
    };
    // With moveYAxis off the height depends on the aspect alone: 1440 / 720 = 2.0 still holds 0,
    // while 1800 / 720 = 2.5 is past the limit and holds -10.
    const Case cases[] = {
        {1280, 720, true, NAN},
        {1280, 720, false, 0.0f},
        {1440, 720, false, 0.0f},    // exactly 2:1
        {1800, 720, false, -10.0f},  // wider than 2:1
    };
    for (const Case& c : cases) {
        LevelFixture f({0, 60}, true);
        engine::Screen::SetSize(c.w, c.h);
        f.cam->moveYAxis = c.moveYAxis;
        f.Activate();
        f.Seconds(2.0f);
        const engine::Vec3 p = f.cameraObj->transform().position();
        EXPECT_NEAR(p.x, f.RabbitPos().x, 0.1f);
        // NAN never compares equal, even to itself, so the marker has to be tested with isnan.
        EXPECT_NEAR(p.y, std::isnan(c.height) ? f.RabbitPos().y : c.height, 0.1f)
            << c.w << " " << c.moveYAxis;
        EXPECT_NEAR(p.z, -10, 1e-3);
    }
}

// The level's first frame already shows the rabbit where the follow holds it, wherever the level
// placed the camera; with the follow dropped the camera stays put.
TEST(LevelCamera, StartsOnItsTarget) {
    struct Case {
        bool moveYAxis;
        bool dropped;
    };
    for (Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << "moveYAxis " << c.moveYAxis << " dropped " << c.dropped);
        LevelFixture f({400, 120}, true);
        engine::Screen::SetSize(1280, 720);
        f.cam->moveYAxis = c.moveYAxis;
        f.cam->dropCamera = c.dropped;
        // Fractions of the viewport, measured from its left and bottom edges. With a view 266.67
        // wide and 150 high, 0.4 puts the camera 0.1 * 266.67 = 26.67 to the right of the rabbit,
        // and 0.45 puts it 0.05 * 150 = 7.5 above the height it follows.
        f.cam->deltaX = 0.4f;
        f.cam->deltaY = 0.45f;
        // Far enough from the rabbit that a camera still easing towards it would fail the checks,
        // which come right after Activate with no further frames run here.
        f.cameraObj->transform().SetPosition({-900, 500, -10});
        f.Activate();
        auto* cam = f.cameraObj->GetComponent<engine::Camera>();
        const engine::Vec3 p = f.cameraObj->transform().position();
        if (c.dropped) {
            EXPECT_EQ(p, (engine::Vec3{-900, 500, -10}));
            continue;
        }
        const engine::Vec3 v = cam->WorldToViewportPoint({f.RabbitPos().x, f.RabbitPos().y, 0});
        EXPECT_NEAR(v.x, 0.4f, 0.01f);
        if (c.moveYAxis) {
            EXPECT_NEAR(v.y, 0.45f, 0.01f);
        } else {
            // With the height fixed, it is world y = 0 that sits at 0.45 of the screen, whatever
            // the rabbit's own height.
            EXPECT_NEAR(cam->WorldToViewportPoint({f.RabbitPos().x, 0, 0}).y, 0.45f, 0.01f);
        }
        EXPECT_NEAR(p.z, -10, 1e-3);
    }
}

// One running level goes through the three reasons to stop in turn. Each pass clears the reason
// before it and sets its own with no frame in between, so a camera that stands still can owe it
// only to the reason under test.
TEST(LevelCamera, StopsForDropLevelEndAndAMissingTarget) {
    LevelFixture f;
    f.Activate();
    f.StartRun();
    f.Seconds(0.5f);
    for (int i = 0; i < 3; ++i) {
        if (i == 0) f.cam->dropCamera = true;
        if (i == 1) {
            f.cam->dropCamera = false;
            f.player->lvlCompleted = true;
        }
        if (i == 2) {
            f.player->lvlCompleted = false;
            engine::Destroy(f.rabbit);
            // Runs before the position is noted, so that the frame in which the rabbit goes is not
            // part of the comparison.
            f.Frame();
        }
        const engine::Vec3 before = f.cameraObj->transform().position();
        f.Seconds(0.3f);
        EXPECT_EQ(f.cameraObj->transform().position(), before) << i;
    }
}

TEST(LevelCamera, ZoomTransitionEndsJustShortOfItsTarget) {
    LevelFixture f;
    f.Activate();
    f.cam->zoom1 = 75;
    f.cam->zoom2 = 50;
    f.cam->duration = 1;
    f.cam->StartCoroutine("ChangeOrthoSize", f.cam->ChangeOrthoSize());
    auto* cam = f.cameraObj->GetComponent<engine::Camera>();
    // No frame has run since StartCoroutine, so the coroutine must set zoom1 in its first step,
    // within that call.
    EXPECT_NEAR(cam->orthographicSize, 75, 1e-3);  // starts from zoom1
    f.Seconds(0.5f);
    EXPECT_GT(cam->orthographicSize, 50.0f);
    EXPECT_LT(cam->orthographicSize, 75.0f);
    f.Seconds(0.6f);
    EXPECT_FALSE(f.cam->IsRunning("ChangeOrthoSize"));
    const float last = cam->orthographicSize;
    EXPECT_GT(last, 50.0f);
    // The tolerance is a fiftieth of the 25 units between the zooms, that is 0.5.
    EXPECT_NEAR(last, 50.0f, 25.0f / 50);  // one frame's step short of the end
    f.Seconds(0.2f);
    EXPECT_EQ(cam->orthographicSize, last);
}

TEST(LevelCamera, Boss3CameraRunsOnce) {
    LevelFixture f;
    f.Activate();
    f.cam->zoom1 = 75;
    f.cam->zoom2 = 90;
    f.cam->ChangePositionBoss3();
    EXPECT_TRUE(f.cam->dropCamera);
    EXPECT_TRUE(f.cam->IsRunning("ChangeCameraPosition"));
    f.Seconds(1.2f);
    const engine::Vec3 p = f.cameraObj->transform().position();
    EXPECT_NEAR(p.x, 277, 0.5f);
    EXPECT_NEAR(p.y, -58, 0.5f);
    // The first move is over by now. A second call must not start another, so the coroutine is not
    // running right after it.
    f.cam->ChangePositionBoss3();
    EXPECT_FALSE(f.cam->IsRunning("ChangeCameraPosition"));
}

TEST(ScreenShakeTest, EndsExactlyWhereItBeganAtTheFirstFrameAfterItsDuration) {
    engine::Engine e;
    engine::GameObject* go = e.activeScene().CreateGameObject("Shaker");
    go->transform().SetPosition({5, 6, -10});
    auto* s = go->AddComponent<game::ScreenShake>();
    EXPECT_EQ(game::ScreenShake::_instance.get(), s);
    e.RunFrame(level_test::kFrame);
    const double t0 = engine::Time::timeAsDouble();
    game::ScreenShake::Shake(0.2f, 4);
    bool moved = false;
    // The small slack absorbs rounding in the summed frame times, so the loop ends at the first
    // frame that reaches 0.2 s and not one later.
    while (engine::Time::timeAsDouble() < t0 + 0.2 - 1e-6) {
        const engine::Vec3 p = go->transform().position();
        EXPECT_LE(engine::Vec3::Distance(p, {5, 6, -10}), 4.0f + 1e-4f);
        // Gathered over the whole shake, because a single frame may find the object at its
        // starting point, as the first pass can before any frame has run.
        moved = moved || !(p == engine::Vec3{5, 6, -10});
        e.RunFrame(level_test::kFrame);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(go->transform().position(), (engine::Vec3{5, 6, -10}));
    EXPECT_FALSE(s->IsRunning("cShake"));
}

// A shake takes the position at its start as the one to return to. The second begins about 0.1 s
// into the first, so it ends at the displaced point and not at the origin. The 1.5 s wait also
// outlasts the 0.9 s the first had left.
TEST(ScreenShakeTest, ASecondShakeReturnsToTheDisplacedPosition) {
    engine::Engine e;
    engine::GameObject* go = e.activeScene().CreateGameObject("Shaker");
    go->AddComponent<game::ScreenShake>();
    e.RunFrame(level_test::kFrame);
    game::ScreenShake::Shake(1.0f, 4);
    e.RunFor(0.1f, level_test::kFrame);
    const engine::Vec3 displaced = go->transform().position();
    // If the object stood at the origin here, the last check could not tell the two return points
    // apart.
    ASSERT_FALSE(displaced == engine::Vec3{});
    game::ScreenShake::Shake(0.2f, 4);
    e.RunFor(1.5f, level_test::kFrame);
    EXPECT_EQ(go->transform().position(), displaced);
}

TEST(ScreenShakeTest, ZeroAmountHoldsStillAndNoShakerIsANoOp) {
    {
        // The inner block destroys the engine and its shaker before the last Shake call, which
        // must then find the shared instance empty.
        engine::Engine e;
        game::ScreenShake::Shake(0.2f, 4);  // nobody to shake
        engine::GameObject* go = e.activeScene().CreateGameObject("Shaker");
        go->transform().SetPosition({1, 2, 3});
        go->AddComponent<game::ScreenShake>();
        game::ScreenShake::Shake(0.3f, 0);
        for (int i = 0; i < 30; ++i) {
            e.RunFrame(level_test::kFrame);
            EXPECT_EQ(go->transform().position(), (engine::Vec3{1, 2, 3}));
        }
    }
    game::ScreenShake::Shake(0.2f, 4);  // the shaker died with its engine
    EXPECT_FALSE(game::ScreenShake::_instance);
}

// The sky rides on the camera: in a boss scene's wide view (zoom 140) it must still fill the screen.
TEST(LevelCamera, TheSkyGrowsWithTheZoomAndIsBackToItsSizeAtTheStandardView) {
    LevelFixture f;
    engine::GameObject* sky = f.building->CreateGameObject("Sky", &f.cameraObj->transform());
    sky->AddComponent<game::ZoomScaler>();
    f.Activate();
    auto* cam = f.cameraObj->GetComponent<engine::Camera>();
    EXPECT_FLOAT_EQ(sky->transform().localScale().x, 1.0f);
    f.cam->zoom1 = 75;
    f.cam->zoom2 = 140;
    f.cam->StartCoroutine("ChangeOrthoSize", f.cam->ChangeOrthoSize());
    f.Seconds(1.2f);
    // The scale is the zoom over the standard 75, here 140 / 75 = 1.87. The tolerance leaves room
    // for a transition that ends just short of its target.
    EXPECT_NEAR(sky->transform().localScale().x, 140.0f / 75.0f, 0.02f);
    EXPECT_NEAR(sky->transform().localScale().y, 140.0f / 75.0f, 0.02f);
    // 40 / 75 would give 0.53, but the scale does not go below 1. The frame that follows lets the
    // scaler see the new size.
    cam->orthographicSize = 40;  // closer than standard: the sky stays as it is
    f.Frame();
    EXPECT_FLOAT_EQ(sky->transform().localScale().x, 1.0f);
}
