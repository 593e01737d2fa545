/*
 * Asks Physics2D for ray casts, point overlaps and area overlaps against hand-placed colliders and
 * compares the answers with figures worked out from the outlines. The ray tests share a fixture
 * that sets its obstacles at different heights, so the y of a ray decides what it can meet. An
 * Engine has to be alive before objects are made, because the helpers put them into its active
 * scene. The closing tests cover gravity and queries asked with no Engine.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsTestSupport.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;
using namespace physics_test;

namespace {
const char* NameOf(const RaycastHit2D& hit) {
    return hit ? hit.collider->gameObject().name().c_str() : "none";
}
}  // namespace

// A row of outlines to the right of the origin (0, 0):
//   "near"   solid box x 10..14           "trigger" trigger box x 20..24
//   "far"    solid box x 30..34           "hidden" solid box x 40..44 on layer "Ignore Raycast"
//   "ball"   circle radius 2 at (60, 10)  "around" box around (0, -20) that contains origin (0, -20)
//   "floor"  solid box y -40..-36
class RaycastTable : public ::testing::Test {
protected:
    // Runs after e is constructed, so the helpers find its scene. Sizes are full extents: centre
    // 12 and width 4 give x 10..14. A ray along height 0 meets near, 10 meets trigger and then
    // far, 20 hidden, 30 ball and 40 layer9.
    void SetUp() override {
        Box("near", {12, 0}, {4, 4});
        Box("trigger", {22, 10}, {4, 4}, true);
        Box("far", {32, 10}, {4, 4});
        BoxCollider2D* hidden = Box("hidden", {42, 20}, {4, 4});
        hidden->gameObject().SetLayer(Layers::NameToLayer("Ignore Raycast"));
        auto* ball = MakeObject("ball", {60, 30})->AddComponent<CircleCollider2D>();
        ball->radius = 2;
        // Covers y -25..-15, so a ray starting at (0, -20) begins inside it; going down, it next
        // meets the floor's top at -38 + 2 = -36, 16 units away.
        Box("around", {0, -20}, {10, 10});
        Box("floor", {0, -38}, {100, 4});
        Box("layer9", {80, 40}, {4, 4})->gameObject().SetLayer(9);
    }
    Engine e;
};

TEST_F(RaycastTable, NearestHitAndWhatRaysIgnore) {
    struct Case {
        const char* what;
        Vec2 origin, direction;
        float distance;
        int mask;
        const char* expect;
        float expectDistance;
        Vec2 expectNormal;
    };
    // The mask holds one bit per layer: 1 << 9 admits layer 9 alone and ~(1 << 9) admits the
    // others. Distances run from the origin to the outline, as in 60 - 2 = 58 for the ball.
    const Case cases[] = {
        {"nearest hides a farther one",
         {0, 0},
         {1, 0},
         100,
         Physics2D::DefaultRaycastLayers,
         "near",
         10,
         {-1, 0}},
        {"direction is normalised",
         {0, 0},
         {7, 0},
         100,
         Physics2D::DefaultRaycastLayers,
         "near",
         10,
         {-1, 0}},
        {"triggers are not hit", {0, 10}, {1, 0}, 100, Physics2D::DefaultRaycastLayers, "far", 30, {-1, 0}},
        {"Ignore Raycast is never seen", {0, 20}, {1, 0}, 100, Physics2D::AllLayers, "none", 0, {}},
        {"circle, hit on its outline",
         {0, 30},
         {1, 0},
         100,
         Physics2D::DefaultRaycastLayers,
         "ball",
         58,
         {-1, 0}},
        {"the origin's own collider is skipped",
         {0, -20},
         {0, -1},
         100,
         Physics2D::DefaultRaycastLayers,
         "floor",
         16,
         {0, 1}},
        {"a hit exactly at the distance counts",
         {0, 0},
         {1, 0},
         10,
         Physics2D::DefaultRaycastLayers,
         "near",
         10,
         {-1, 0}},
        {"just short of it does not", {0, 0}, {1, 0}, 9.99f, Physics2D::DefaultRaycastLayers, "none", 0, {}},
        {"layers outside the mask are skipped", {0, 40}, {1, 0}, 100, ~(1 << 9), "none", 0, {}},
        {"layers in the mask are hit", {0, 40}, {1, 0}, 100, 1 << 9, "layer9", 78, {-1, 0}},
        {"backwards from inside the row",
         {27, 10},
         {-1, 0},
         100,
         Physics2D::DefaultRaycastLayers,
         "none",
         0,
         {}},
        {"zero direction hits nothing", {0, 0}, {0, 0}, 100, Physics2D::DefaultRaycastLayers, "none", 0, {}},
        {"zero distance hits nothing",
         {9.999f, 0},
         {1, 0},
         0,
         Physics2D::DefaultRaycastLayers,
         "none",
         0,
         {}},
        {"infinite distance",
         {0, 0},
         {1, 0},
         Physics2D::Infinity,
         Physics2D::DefaultRaycastLayers,
         "near",
         10,
         {-1, 0}},
    };
    for (const Case& c : cases) {
        RaycastHit2D hit = Physics2D::Raycast(c.origin, c.direction, c.distance, c.mask);
        EXPECT_STREQ(NameOf(hit), c.expect) << c.what;
        if (!hit) continue;
        EXPECT_NEAR(hit.distance, c.expectDistance, 1e-3f) << c.what;
        // Distance is in world units, not in multiples of the direction given: for {7, 0} the
        // expected point is 0 + 1 * 10 = 10, not 70.
        Vec2 d = c.direction.Normalized();
        EXPECT_NEAR(hit.point.x, c.origin.x + d.x * c.expectDistance, 1e-3f) << c.what;
        EXPECT_NEAR(hit.point.y, c.origin.y + d.y * c.expectDistance, 1e-3f) << c.what;
        EXPECT_NEAR(hit.normal.x, c.expectNormal.x, 1e-4f) << c.what;
        EXPECT_NEAR(hit.normal.y, c.expectNormal.y, 1e-4f) << c.what;
        // fraction is the share of the ray used up, 10 / 100 = 0.1 for the first row. An infinite
        // length gives no useful ratio, so that row skips the check.
        if (c.distance < Physics2D::Infinity) {
            EXPECT_NEAR(hit.fraction, c.expectDistance / c.distance, 1e-4f) << c.what;
        }
    }
}

// The trigger starts at x 20 and far at x 30 on the same height, so the switch alone decides which
// one is the nearest hit. Turning it back off shows that a change holds for the very next query.
TEST_F(RaycastTable, TriggersAreSeenOnlyWhenTheProjectSaysSo) {
    Physics2D::SetQueriesHitTriggers(true);
    EXPECT_STREQ(NameOf(Physics2D::Raycast({0, 10}, {1, 0}, 100)), "trigger");
    Physics2D::SetQueriesHitTriggers(false);
    EXPECT_STREQ(NameOf(Physics2D::Raycast({0, 10}, {1, 0}, 100)), "far");
}

TEST_F(RaycastTable, AHitRecordGoesFalseWhenItsColliderIsDestroyed) {
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0}, 100);
    ASSERT_TRUE(hit);
    Destroy(&hit.collider->gameObject());
    e.RunFrame(kFixedDeltaTime);
    EXPECT_FALSE(hit);
    EXPECT_STREQ(NameOf(Physics2D::Raycast({0, 0}, {1, 0}, 100)), "none");
}

TEST(Physics2DOverlapPoint, TopColliderAtAPoint) {
    Engine e;
    BoxCollider2D* back = Box("back", {0, 0}, {20, 20});
    // The helpers place objects at z 0, so depth is set afterwards. Where colliders overlap, the
    // lower z wins: front at -1 is chosen over back at 5.
    back->transform().SetPosition({0, 0, 5});
    Box("front", {0, 0}, {10, 10})->transform().SetPosition({0, 0, -1});
    Box("zone", {0, 0}, {30, 30}, true);
    Box("hidden", {0, 0}, {4, 4})->gameObject().SetLayer(Layers::NameToLayer("Ignore Raycast"));
    auto name = [](Collider2D* c) { return c ? c->gameObject().name() : std::string("none"); };
    EXPECT_EQ(name(Physics2D::OverlapPoint({0, 0})), "front");
    EXPECT_EQ(name(Physics2D::OverlapPoint({8, 8})), "back");
    EXPECT_EQ(name(Physics2D::OverlapPoint({10, 10})), "back");  // edges count
    EXPECT_EQ(name(Physics2D::OverlapPoint({14, 0})), "none");   // only the trigger is there
    Physics2D::SetQueriesHitTriggers(true);
    EXPECT_EQ(name(Physics2D::OverlapPoint({14, 0})), "zone");
    EXPECT_EQ(name(Physics2D::OverlapPoint({0, 0}, 1 << 5)), "none");
}

TEST(Physics2DOverlapArea, TheCollidersOverlappingABox) {
    Engine e;
    Box("floor", {0, 0}, {100, 10});
    CircleCollider2D* ball = MakeObject("ball", {0, 40})->AddComponent<CircleCollider2D>();
    ball->radius = 5;
    Box("zone", {0, 20}, {10, 10}, true);
    Box("hidden", {30, 20}, {4, 4})->gameObject().SetLayer(Layers::NameToLayer("Ignore Raycast"));
    Box("far", {3000, 0}, {10, 10});
    e.RunFrame(kFixedDeltaTime);
    EXPECT_EQ(PhysicsWorld::Get().parkedColliderCount(), 5);  // no body anywhere: all of them are out
    std::array<Collider2D*, 4> out{};
    auto names = [&](Vec2 min, Vec2 max, int mask = Physics2D::DefaultRaycastLayers) {
        const int n = Physics2D::OverlapArea(min, max, out, mask);
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i) v.push_back(out[static_cast<size_t>(i)]->gameObject().name());
        // The order of results is not part of the check, so names are sorted and the expected
        // lists are written alphabetically.
        std::sort(v.begin(), v.end());
        return v;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names({-10, -10}, {10, 50}), (Names{"ball", "floor"}));
    EXPECT_EQ(names({-10, 5}, {10, 30}), (Names{"floor"}));     // touching the floor's top counts
    // The corner nearest the centre (0, 40) is (4, 36), at a distance of sqrt(16 + 16) = 5.66,
    // more than the radius 5.
    EXPECT_EQ(names({4, 35.5f}, {5, 36}), (Names{}));           // in the ball's box, outside its round
    EXPECT_EQ(names({25, 15}, {35, 25}), (Names{}));            // "Ignore Raycast" is never seen
    EXPECT_EQ(names({-10, -10}, {10, 50}, 1 << 5), (Names{}));  // nor a layer outside the mask
    EXPECT_EQ(names({2990, -10}, {3010, 10}), (Names{"far"}));  // what is parked there comes back
    EXPECT_EQ(names({10, 10}, {-10, -10}), (Names{}));          // an upside-down box holds nothing
    Physics2D::SetQueriesHitTriggers(true);
    EXPECT_EQ(names({-10, 12}, {10, 30}), (Names{"zone"}));
    std::array<Collider2D*, 1> one{};
    // Floor, ball and zone all overlap this area, yet the result is 1: it counts what was written
    // to the array, not what was found.
    EXPECT_EQ(Physics2D::OverlapArea({-100, -100}, {100, 100}, one), 1);  // no more than there is room for
}

TEST(Physics2DGravity, SettingGravityChangesEveryBody) {
    Engine e;
    EXPECT_EQ(Physics2D::gravity(), (Vec2{0, -9.81f}));
    Rigidbody2D* rb = BoxBody("body", {0, 0}, {12, 16}, 10.0f);
    // Set after the body exists, so it has to reach bodies already made. One step gives x 2 * 10 *
    // kFixedDeltaTime, 10 being the gravity scale; y stays 0 because the old gravity is replaced,
    // not added to.
    Physics2D::SetGravity({2, 0});
    e.RunFrame(kFixedDeltaTime);  // one step
    EXPECT_NEAR(rb->velocity().x, 2 * 10 * kFixedDeltaTime, 1e-5f);
    EXPECT_EQ(rb->velocity().y, 0.0f);
}

TEST(Physics2DWithoutEngine, QueriesAreHarmless) {
    // No Engine is constructed here, so the queries have to answer with an empty hit, null and
    // zero instead of needing a world.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 10));
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    std::array<Collider2D*, 2> out{};
    EXPECT_EQ(Physics2D::OverlapArea({0, 0}, {1, 1}, out), 0);
}
