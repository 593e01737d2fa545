#include <gtest/gtest.h>

#include "MechanismsSupport.h"
#include "common/MenuFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/LeafChildScript.h"
#include "game/level/LeavesController.h"
#include "game/level/RopeChildScript.h"
#include "game/menu/MainMenu.h"

using level_test::kFrame;
using level_test::LevelFixture;

namespace {

/// A free body with a trigger box, floating (no gravity), for foliage and rope segments.
engine::GameObject* AddLoose(LevelFixture& f, const char* name, engine::Vec2 pos, float rotation) {
    engine::GameObject* go = f.AddBox(name, "Untagged", pos, {6, 6}, true);
    go->transform().SetRotation(rotation);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->gravityScale = 0;
    rb->mass = 2;
    return go;
}

}  // namespace

TEST(Leaf, TheRabbitRunningThroughPushesItAlongItsUpDirectionOncePerEntry) {
    LevelFixture f;
    engine::GameObject* leaf = AddLoose(f, "Leaf", {40, 10}, 90);  // up is (-1, 0)
    auto* script = leaf->AddComponent<game::LeafChildScript>();
    EXPECT_FLOAT_EQ(script->force, 5.0f);
    script->force = 500;
    auto* rb = leaf->GetComponent<engine::Rigidbody2D>();
    f.Activate();
    f.Tap();
    ASSERT_TRUE(f.RunUntil([&] { return rb->velocity().Length() > 0; }, 2.0f));
    // A force acting over one 1/60 s step on a mass of 2: 500 / 60 / 2 = 4.17 units/s.
    const float push = 500 * engine::kFixedDeltaTime / 2;
    EXPECT_NEAR(rb->velocity().x, -push, 0.01f);
    EXPECT_NEAR(rb->velocity().y, 0.0f, 0.01f);
    f.Seconds(1.0f);  // the rabbit stays inside a while and leaves: no second push
    EXPECT_NEAR(rb->velocity().x, -push, 0.01f);
}

TEST(RopeSegment, IsPushedAwayFromTheRabbitInProportionToTheirDistance) {
    LevelFixture f;
    engine::GameObject* seg = AddLoose(f, "Rope", {40, 12}, 0);
    auto* script = seg->AddComponent<game::RopeChildScript>();
    EXPECT_FLOAT_EQ(script->force, 5.0f);
    script->force = 100;
    auto* rb = seg->GetComponent<engine::Rigidbody2D>();
    f.Activate();
    f.Tap();
    const float rabbitY = f.RabbitPos().y;
    ASSERT_TRUE(f.RunUntil([&] { return rb->velocity().Length() > 0; }, 2.0f));
    // velocity = force × (segment − rabbit) × step / mass: recover the offset it was pushed by.
    const engine::Vec2 d = rb->velocity() * (2.0f / (100 * engine::kFixedDeltaTime));
    EXPECT_NEAR(d.y, 12.0f - rabbitY, 0.1f);  // the rabbit was below it: pushed up
    EXPECT_GT(d.x, 6.0f);                     // it came from the left: pushed right
    EXPECT_LT(d.x, 12.0f);
    const engine::Vec2 v = rb->velocity();
    f.Seconds(0.5f);
    EXPECT_NEAR(rb->velocity().x, v.x, 0.01f);
    EXPECT_NEAR(rb->velocity().y, v.y, 0.01f);
}

TEST(Leaves, RiseAtTheirSpeedAndAreGoneAfterFiveSeconds) {
    LevelFixture f;
    engine::GameObject* go = f.building->CreateGameObject("Leaves");
    go->AddComponent<game::LeavesController>()->speed = 30;
    engine::Ref<engine::GameObject> leaves = go;
    f.Activate();
    f.Seconds(1.0f);
    ASSERT_TRUE(leaves);
    EXPECT_NEAR(leaves->transform().position().y, 30.0f, 0.6f);
    f.Seconds(3.9f);
    EXPECT_TRUE(leaves);
    f.Seconds(0.2f);
    EXPECT_FALSE(leaves);
}

TEST(Leaves, DestroyGOTakesThemAwayAtOnce) {
    LevelFixture f;
    engine::GameObject* go = f.building->CreateGameObject("Leaves");
    auto* c = go->AddComponent<game::LeavesController>();
    engine::Ref<engine::GameObject> leaves = go;
    f.Activate();
    c->DestroyGO();
    f.Frame();
    EXPECT_FALSE(leaves);
    f.Seconds(5.5f);  // the pending 5-second call died with them
}

// The menu's leaves go the moment the world map opens, and take their subscription with them.
TEST(Leaves, TheyGoAsSoonAsTheWorldMapOpens) {
    menu_test::MenuFixture m;
    m.Activate();
    m.Tap({640, 360});  // the opening
    const int subscribers = m.menu->openLevelSelectEvent.count();
    engine::GameObject* go = m.engine->activeScene().CreateGameObject("Leaves");
    go->AddComponent<game::LeavesController>()->speed = -40;
    EXPECT_EQ(m.menu->openLevelSelectEvent.count(), subscribers + 1);
    engine::Ref<engine::GameObject> leaves = go;
    m.Seconds(0.2f);
    m.Tap({640, 360});  // to the map, 0.8 s later
    m.Seconds(0.7f);
    EXPECT_TRUE(leaves);
    m.Seconds(0.15f);
    ASSERT_EQ(m.openedMapCount, 1);
    EXPECT_FALSE(leaves);
    EXPECT_EQ(m.menu->openLevelSelectEvent.count(), subscribers);
}
