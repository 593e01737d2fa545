#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {
struct Edges {
    bool pressed, held, released;
    bool operator==(const Edges&) const = default;
};
Edges Of(const Input& in) {
    return {in.pointerPressed(), in.pointerHeld(), in.pointerReleased()};
}
}  // namespace

TEST(InputLatch, EdgesLastOneFrameAndAQuickTapIsNeverLost) {
    Input in;
    in.QueuePointerDown({10, 20});
    in.Latch();
    EXPECT_EQ(Of(in), (Edges{true, true, false}));
    EXPECT_EQ(in.pointerPosition(), (Vec2{10, 20}));
    in.Latch();  // nothing new: still held, no edge
    EXPECT_EQ(Of(in), (Edges{false, true, false}));
    // Up and down again between two frames: the release now, the new press next frame.
    in.QueuePointerUp({11, 20});
    in.QueuePointerDown({30, 40});
    in.Latch();
    EXPECT_EQ(Of(in), (Edges{false, false, true}));
    in.Latch();
    EXPECT_EQ(Of(in), (Edges{true, true, false}));
    EXPECT_EQ(in.pointerPosition(), (Vec2{30, 40}));
    // A repeated down while held is only a move.
    in.QueuePointerDown({5, 5});
    in.Latch();
    EXPECT_EQ(Of(in), (Edges{false, true, false}));
    EXPECT_EQ(in.pointerPosition(), (Vec2{5, 5}));
}

TEST(InputLatch, KeysHaveTheirOwnEdges) {
    Input in;
    in.QueueKey(Key::Escape, true);
    in.QueueKey(Key::Escape, false);
    in.QueueKey(Key::Up, true);
    in.Latch();
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
    EXPECT_TRUE(in.GetKey(Key::Escape));
    // Everything queued after a postponed event keeps its order, so Up waits too.
    EXPECT_FALSE(in.GetKeyDown(Key::Up));
    in.Latch();
    EXPECT_TRUE(in.GetKeyUp(Key::Escape));
    EXPECT_TRUE(in.GetKeyDown(Key::Up));
    EXPECT_FALSE(in.GetKey(Key::Escape));
}

TEST(ScriptedInput, TapsArriveAtTheirFramesThroughTheEngine) {
    Engine e;
    ScriptedInput script;
    script.Tap(3, {100, 50});  // down at frame 3, up at frame 4
    script.Tap(4, {100, 50});  // down in the frame of the release: it lands one frame later
    e.GetSystem<engine::Input>().SetSource(&script);
    std::vector<int> pressedFrames;
    for (int i = 0; i < 8; ++i) {
        e.RunFrame(1.0f / 60);
        if (Input::GetMouseButtonDown(0)) pressedFrames.push_back(e.frameCount());
    }
    EXPECT_EQ(pressedFrames, (std::vector<int>{3, 5}));
    EXPECT_EQ(Input::mousePosition(), (Vec2{100, 50}));
}

TEST(InputLatch, TheWheelSumsTheNotchesOfAFrameAndRestsAfterIt) {
    Input in;
    in.QueueScroll({0, 1});
    in.QueueScroll({0, 2});
    in.QueueScroll({-1, 0});
    in.QueuePointerDown({3, 4});  // the wheel does not hold back the pointer
    in.Latch();
    EXPECT_EQ(in.scrollDelta(), (Vec2{-1, 3}));
    EXPECT_TRUE(in.pointerPressed());
    in.Latch();
    EXPECT_EQ(in.scrollDelta(), (Vec2{0, 0}));
}
