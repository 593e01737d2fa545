/*
 * Checks an orthographic camera's conversions between world, viewport and screen coordinates,
 * first against corners worked out by hand and then by round trips. A second test covers which
 * camera counts as the main one and a view of zero size. ScreenGuard sets the screen size from
 * which the aspect follows.
 */
#include "engine/core/Camera.h"

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/core/Engine.h"

using namespace engine;
using ui_test::ScreenGuard;

namespace {
void ExpectVec(Vec3 a, Vec3 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(CameraConversions, CornersAndRoundTripsForTwoAspects) {
    // orthographicSize is half the view's height. With the camera at (30, -10) and size 100, y
    // runs from -110 to 90; at aspect 1.77778 the half width is 177.778, so x runs from -147.778
    // to 207.778.
    struct Case {
        int w, h;
        float aspect;
        Vec3 lowerLeft, upperRight;  // world points at the screen's corners (z = 0 in front)
    } cases[] = {
        {1920, 1080, 1.77778f, {-147.778f, -110, -10}, {207.778f, 90, -10}},
        {1024, 768, 1.33333f, {-103.333f, -110, -10}, {163.333f, 90, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Engine e;
        ScreenGuard screen(c.w, c.h);
        GameObject* go = e.activeScene().CreateGameObject("Main Camera");
        go->SetTag("MainCamera");
        go->transform().SetPosition({30, -10, -10});
        Camera* cam = go->AddComponent<Camera>();
        cam->orthographicSize = 100;

        EXPECT_NEAR(cam->aspect(), c.aspect, 1e-4f);
        ExpectVec(cam->ScreenToWorldPoint({0, 0, 0}), c.lowerLeft);
        ExpectVec(cam->ScreenToWorldPoint({float(c.w), float(c.h), 0}), c.upperRight);
        // z is the distance in front of the camera.
        ExpectVec(cam->ScreenToWorldPoint({c.w / 2.0f, c.h / 2.0f, 10}), {30, -10, 0});
        // The upper right corner is (1, 1) in the viewport, and a point at z = 0 lies 10 in front
        // of a camera at z = -10.
        ExpectVec(cam->WorldToViewportPoint({c.upperRight.x, c.upperRight.y, 0}), {1, 1, 10});
        ExpectVec(cam->WorldToScreenPoint({30, -10, 0}), {c.w / 2.0f, c.h / 2.0f, 10});

        for (Vec3 w : {Vec3{0, 0, 0}, Vec3{-250, 75, 3}, Vec3{123.5f, -99, -10}}) {
            ExpectVec(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(w)), w);
            ExpectVec(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(w)), w);
        }
        for (Vec3 px : {Vec3{0, 0, 0}, Vec3{17, 300, 5}, Vec3{float(c.w), 1, 0}}) {
            ExpectVec(cam->WorldToScreenPoint(cam->ScreenToWorldPoint(px)), px);
            ExpectVec(cam->ViewportToScreenPoint(cam->ScreenToViewportPoint(px)), px);
        }

        // Zooming out widens the view around the camera's position.
        cam->orthographicSize = 200;
        // The top edge moves to -10 + 200 = 190. The table's aspect is rounded, and multiplying it
        // by 200 enlarges that error, so the tolerance is wider here.
        ExpectVec(cam->ScreenToWorldPoint({float(c.w), float(c.h), 0}), {30 + 200 * c.aspect, 190, -10},
                  2e-3f);
        EXPECT_EQ(Camera::main(), cam);
    }
}

TEST(CameraConversions, MainPrefersTheTaggedCameraAndDegenerateViewsStayFinite) {
    Engine e;
    ScreenGuard screen(800, 600);
    Camera* first = e.activeScene().CreateGameObject("Other")->AddComponent<Camera>();
    // Without a tagged camera an untagged one serves as the main camera. The tagged one takes over
    // as soon as it exists, and deactivating its object brings the fallback back.
    EXPECT_EQ(Camera::main(), first);
    GameObject* tagged = e.activeScene().CreateGameObject("Main");
    tagged->SetTag("MainCamera");
    Camera* main = tagged->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), main);
    tagged->SetActive(false);
    EXPECT_EQ(Camera::main(), first);

    // A size of 0 gives the view no height or width, so dividing by its extent unguarded would
    // yield infinity or NaN.
    first->orthographicSize = 0;
    Vec3 v = first->WorldToViewportPoint({5, 5, 0});
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}
