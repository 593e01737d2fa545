/*
 * Checks how raw keys and pad buttons become named actions. The pause test goes through the whole
 * engine: a ScriptedInput feeds keys at set frames, RunFrame plays them, and subscribers tied to
 * game objects count the calls. The menu tests need no engine; they queue keys into an Input,
 * latch it as a frame would, and ask Pressed directly.
 */
#include "engine/input/InputActions.h"

#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

using namespace engine;

TEST(InputActions, PauseKeyRaisesOncePerPressForLiveSubscribersOnly) {
    int pressed = 0, destroyedCalls = 0;  // written by the subscribers: declared before the engine
    Engine e;
    ScriptedInput script;
    e.GetSystem<engine::Input>().SetSource(&script);
    GameObject* button = e.activeScene().CreateGameObject("pause button");
    GameObject* gone = e.activeScene().CreateGameObject("old button");
    InputActions::Current().pausePressed.Subscribe(button, [&] { ++pressed; });
    InputActions::Current().pausePressed.Subscribe(gone, [&] { ++destroyedCalls; });
    Destroy(gone);
    script.Key(2, Key::Escape, true);
    script.Key(5, Key::Escape, false);  // held for three frames: still one press
    script.Key(7, Key::Escape, true);
    // Space goes down in the same frame as the second Escape and must not add a call: the presses
    // at frames 2 and 7 make exactly 2.
    script.Key(7, Key::Space, true);
    for (int i = 0; i < 8; ++i) e.RunFrame(1.0f / 60);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(destroyedCalls, 0);
}

// Each menu action by its keys and pad buttons, one frame after the press and not the next.
TEST(InputActions, EachMenuActionGoesDownWithItsKeysAndPadButtons) {
    using A = InputActions::Action;
    struct Case {
        A action;
        std::vector<Key> keys;
    } cases[] = {
        {A::Submit, {Key::Enter, Key::PadA}},
        {A::Cancel, {Key::Escape, Key::Backspace, Key::PadB}},
        {A::Left, {Key::Left, Key::PadLeft}},
        {A::Right, {Key::Right, Key::PadRight}},
        {A::Up, {Key::Up, Key::PadUp}},
        {A::Down, {Key::Down, Key::PadDown}},
        {A::Next, {Key::Tab}},
        {A::PageUp, {Key::PageUp, Key::PadLeftShoulder}},
        {A::PageDown, {Key::PageDown, Key::PadRightShoulder}},
    };
    for (const Case& c : cases) {
        for (Key k : c.keys) {
            SCOPED_TRACE(static_cast<int>(k));
            // A new Input for each key keeps an earlier key from still being held. Every action in
            // the table is then asked, so a key that also set off another row's action would fail
            // here.
            Input in;
            in.QueueKey(k, true);
            in.Latch();
            for (const Case& other : cases)
                EXPECT_EQ(InputActions::Pressed(other.action, in), other.action == c.action);
            in.Latch();  // still held: no new press
            EXPECT_FALSE(InputActions::Pressed(c.action, in));
        }
    }
}

TEST(InputActions, ShiftTurnsTabIntoPrevious) {
    using A = InputActions::Action;
    Input in;
    // Shift gets a frame of its own, so it is merely held when Tab goes down. Previous must come
    // from Tab's edge together with a held Shift, and Next must stay silent.
    in.QueueKey(Key::Shift, true);
    in.Latch();
    in.QueueKey(Key::Tab, true);
    in.Latch();
    EXPECT_TRUE(InputActions::Pressed(A::Previous, in));
    EXPECT_FALSE(InputActions::Pressed(A::Next, in));
}
