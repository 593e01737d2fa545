/*
 * Checks how long debug lines stay visible and what happens when more are added than the store
 * holds. The lines are shared static state, so each test clears them before and after.
 */
#include "engine/physics/DebugDraw.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
std::vector<float> Visible(double now, int frame) {
    std::vector<float> xs;
    // Each line's starting x serves as its label, so the result shows which lines are visible and
    // in what order.
    DebugDraw::ForEachVisible(now, frame, [&](const DebugLine& l) { xs.push_back(l.from.x); });
    return xs;
}
}  // namespace

TEST(DebugDraw, LinesShowForTheirFrameOrTheirDuration) {
    DebugDraw::Clear();
    Engine e;
    e.RunFrame(0.5f);                                          // time 0.5, frame 1
    DebugDraw::Line({1, 0}, {1, 1}, Color{1, 0, 0, 1});        // this frame only
    DebugDraw::Line({2, 0}, {2, 1}, Color{0, 0, 1, 1}, 1.0f);  // one second
    EXPECT_EQ(Visible(0.5, 1), (std::vector<float>{1, 2}));
    EXPECT_EQ(Visible(1.0, 2), (std::vector<float>{2}));
    // The second line was drawn at 0.5 for one second, so its end at 1.5 is already excluded.
    EXPECT_EQ(Visible(1.5, 3), (std::vector<float>{}));
    DebugDraw::Clear();
}

TEST(DebugDraw, AFullRingDropsTheOldestLines) {
    DebugDraw::Clear();
    for (size_t i = 0; i < DebugDraw::kCapacity + 3; ++i)
        DebugDraw::Line({static_cast<float>(i), 0}, {0, 0}, Color{}, 1.0f);  // no engine: shown until cleared
    EXPECT_EQ(DebugDraw::size(), DebugDraw::kCapacity);
    std::vector<float> xs = Visible(0, 0);
    ASSERT_EQ(xs.size(), DebugDraw::kCapacity);
    EXPECT_EQ(xs.front(), 3.0f);
    EXPECT_EQ(xs.back(), static_cast<float>(DebugDraw::kCapacity + 2));
    DebugDraw::Clear();
    EXPECT_EQ(DebugDraw::size(), 0u);
}
