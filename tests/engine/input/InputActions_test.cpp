#include "engine/input/InputActions.h"

#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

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
    script.Key(7, Key::Space, true);
    for (int i = 0; i < 8; ++i) e.RunFrame(1.0f / 60);
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(destroyedCalls, 0);
}
