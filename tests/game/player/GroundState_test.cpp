/*
 * Checks how the rabbit senses floor, ceiling and walls, by placing boxes at measured gaps around
 * its collider and reading the touch flags after a direct call. A GroundState is built on a rabbit
 * that already has its collider, because the probes take their size from it at creation. Each
 * sensing call refreshes its own flag, and the front wall rule also reads the ceiling flag, so the
 * ceiling must be sensed first. No frame is run in between, so the results depend on geometry
 * alone.
 */
#include "game/player/GroundState.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider2D.h"

using engine::Engine;
using engine::GameObject;
using engine::Vec2;
using game::GroundState;

namespace {

// The rabbit's collider is 12 × 16 around (0, 0): probes start 0.1 outside the sides, 0.2 below the
// bottom, and the ceiling probes at y = 7.2 (0.8 below the top).
constexpr float kBottom = -8.0f;
constexpr float kCeilingOrigin = 7.2f;
constexpr float kFrontOrigin = 6.1f;

// Takes opposite corners, so a test can state the edge a probe should meet; the collider is
// centred on its object, hence the midpoint as position.
GameObject* Box(Engine& e, const char* tag, Vec2 min, Vec2 max) {
    GameObject* go = e.activeScene().CreateGameObject(tag);
    go->SetTag(tag);
    go->transform().SetPosition({(min.x + max.x) / 2, (min.y + max.y) / 2, 0});
    go->AddComponent<engine::BoxCollider2D>()->size = {max.x - min.x, max.y - min.y};
    return go;
}

// Left at the origin, which the edge and probe constants above rely on.
GameObject* Rabbit(Engine& e) {
    GameObject* r = e.activeScene().CreateGameObject("Rabbit");
    r->SetTag("MPlayer");
    r->AddComponent<engine::BoxCollider2D>()->size = {12, 16};
    return r;
}

}  // namespace

// The probes start at y = -8.2. A gap of 2.1 puts the floor's top at -10.1, 1.9 away and met; a
// gap of 2.3 puts it 2.1 away, out of reach.
TEST(GroundSensing, GroundCountsUpTo2Point2BelowTheCollider) {
    struct Case {
        float gap;
        bool ground;
    };
    for (Case c : {Case{0.5f, true}, Case{2.1f, true}, Case{2.3f, false}}) {
        Engine e;
        GroundState gs(Rabbit(e));
        Box(e, "Floor", {-50, kBottom - c.gap - 18}, {50, kBottom - c.gap});
        gs.isGround();
        EXPECT_EQ(gs.groundTouch, c.ground) << "gap " << c.gap;
    }
}

TEST(GroundSensing, OnlyFloorCountsAndANearerColliderHidesIt) {
    struct Case {
        const char* tag;
        bool enemyInFront;
        bool ground;
    };
    for (Case c : {Case{"Floor", false, true}, Case{"Obstacle", false, false}, Case{"Floor", true, false}}) {
        Engine e;
        GroundState gs(Rabbit(e));
        Box(e, c.tag, {-50, kBottom - 1.5f - 18}, {50, kBottom - 1.5f});
        // The enemy's top at -8.5 is met 0.3 below the probe origin, before the floor's top at
        // -9.5.
        if (c.enemyInFront) Box(e, "Enemy", {-50, kBottom - 1.2f}, {50, kBottom - 0.5f});
        gs.isGround();
        EXPECT_EQ(gs.groundTouch, c.ground) << c.tag << " enemy " << c.enemyInFront;
    }
}

// Both undersides, 7.5 and 7.7, lie below the collider's top at 8, so the distance from the probe
// origins decides, not the distance from the rabbit's top.
TEST(GroundSensing, CeilingCountsWithin0Point4OfTheProbeOrigins) {
    struct Case {
        float gap;
        bool ceiling;
    };
    for (Case c : {Case{0.3f, true}, Case{0.5f, false}}) {
        Engine e;
        GroundState gs(Rabbit(e));
        Box(e, "Floor", {-50, kCeilingOrigin + c.gap}, {50, kCeilingOrigin + c.gap + 18});
        gs.isCeiling();
        EXPECT_EQ(gs.ceilingTouch, c.ceiling) << "gap " << c.gap;
    }
}

TEST(GroundSensing, FrontWallRule) {
    // Wall pieces at 0.4 in front of the front probe origins, each met by one probe only.
    const float x0 = kFrontOrigin + 0.4f, x1 = x0 + 10;
    struct Case {
        const char* name;
        bool top, centre, down;
        bool ceiling;
        bool wall;
    };
    // A low hit is enough for a wall. A top hit alone counts only without a ceiling, and under one
    // it needs the centre hit as well; the centre alone is never enough.
    const Case cases[] = {
        {"down alone", false, false, true, false, true},
        {"down alone under a ceiling", false, false, true, true, true},
        {"top alone", true, false, false, false, true},
        {"top alone under a ceiling", true, false, false, true, false},
        {"top and centre under a ceiling", true, true, false, true, true},
        {"centre alone", false, true, false, false, false},
        {"nothing", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Engine e;
        GroundState gs(Rabbit(e));
        if (c.top) Box(e, "Floor", {x0, 6.5f}, {x1, 8.5f});
        if (c.centre) Box(e, "Floor", {x0, -1}, {x1, 1});
        if (c.down) Box(e, "Floor", {x0, -8.5f}, {x1, -7});
        if (c.ceiling) Box(e, "Floor", {-7, kCeilingOrigin + 0.2f}, {6.3f, kCeilingOrigin + 10});
        // The ceiling flag read by the front rule is the previous step's.
        gs.isCeiling();
        // Makes sure the top wall piece, which spans y 6.5 to 8.5, is not itself taken for a
        // ceiling, which would turn one case into another.
        ASSERT_EQ(gs.ceilingTouch, c.ceiling) << c.name;
        gs.isFrontWall();
        EXPECT_EQ(gs.frontWallTouch, c.wall) << c.name;
    }
}

TEST(GroundSensing, EnemyStandingBeforeAWallHidesIt) {
    Engine e;
    GroundState gs(Rabbit(e));
    Box(e, "Floor", {kFrontOrigin + 0.8f, -20}, {kFrontOrigin + 20, 20});
    gs.isFrontWall();
    EXPECT_TRUE(gs.frontWallTouch);
    // The enemy begins 0.2 from the probe origins and the wall 0.8, both within reach, so the
    // nearer collider must clear the flag set by the call before.
    Box(e, "Enemy", {kFrontOrigin + 0.2f, -20}, {kFrontOrigin + 0.6f, 20});
    gs.isFrontWall();
    EXPECT_FALSE(gs.frontWallTouch);
}

TEST(GroundSensing, AfterTurningTheFormerFrontWallIsSeenByTheLongerBackProbes) {
    Engine e;
    GroundState gs(Rabbit(e));
    // 1.5 in front: beyond the front probes' reach of 1, within the back probes' reach of 2.
    Box(e, "Floor", {kFrontOrigin + 1.5f, -20}, {kFrontOrigin + 20, 20});
    gs.isFrontWall();
    gs.isBackWall();
    EXPECT_FALSE(gs.frontWallTouch);
    EXPECT_FALSE(gs.backWallTouch);
    // Only the facing changes; the wall stays on the right, where the back probes now point.
    gs.faceInt = -1;
    gs.isFrontWall();
    gs.isBackWall();
    EXPECT_FALSE(gs.frontWallTouch);
    EXPECT_TRUE(gs.backWallTouch);
}

TEST(GroundSensing, ProbesAreSizedOnceAtCreation) {
    Engine e;
    GameObject* r = Rabbit(e);
    GroundState gs(r);
    r->GetComponent<engine::BoxCollider2D>()->size = {12, 40};  // later growth does not resize the probes
    // The floor's top is 2.1 below the original bottom, within reach of the original probes, while
    // the grown collider's bottom is at -20, far beneath it.
    Box(e, "Floor", {-50, kBottom - 2.1f - 18}, {50, kBottom - 2.1f});
    gs.isGround();
    EXPECT_TRUE(gs.groundTouch);
}
