#include "engine/core/CircleCover.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

TEST(CircleCover, RadiusIsAFractionOfTheFarthestCorner) {
    Engine e;
    auto* c = e.activeScene().CreateGameObject("cover")->AddComponent<CircleCover>();
    struct Case {
        Vec2 center;
        float radius;
        float expected;  // pixels on a 300 × 400 screen
    } cases[] = {
        {{0.5f, 0.5f}, 1.0f, 250.0f},  // half the diagonal
        {{0.5f, 0.5f}, 0.5f, 125.0f},
        {{0.0f, 0.0f}, 1.0f, 500.0f},     // from a corner: the whole diagonal
        {{1.0f, 0.25f}, 1.0f, 424.264f},  // farthest corner (0, 400): 300 across, 300 up
        {{0.5f, 0.5f}, 0.0f, 0.0f},
        {{0.5f, 0.5f}, -2.0f, 0.0f},  // a negative radius covers the screen, never flips the hole
    };
    for (auto& k : cases) {
        c->center = k.center;
        c->radius = k.radius;
        EXPECT_NEAR(c->PixelRadius(300, 400), k.expected, 0.01f) << k.center.x << "," << k.center.y;
    }
    c->radius = 1.0f;
    EXPECT_TRUE(c->IsOpen());
    c->radius = 0.99f;
    EXPECT_FALSE(c->IsOpen());
    c->color.a = 0.0f;
    EXPECT_TRUE(c->IsOpen());
}
