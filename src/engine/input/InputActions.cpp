/*
 * Answers whether a menu action or tap key went down by reading the key edges an `Input` has
 * already latched, and raises the pause event from the Escape edge; no key state is kept here.
 */
#include "engine/input/InputActions.h"

#include "engine/input/Input.h"

namespace engine {

InputActions& InputActions::Current() {
    return Engine::Current().GetSystem<InputActions>();
}

bool InputActions::Pressed(Action action, const Input& input) {
    auto down = [&](Key k) { return input.GetKeyDown(k); };
    switch (action) {
        case Action::Submit:
            return down(Key::Enter) || down(Key::PadA);
        case Action::Cancel:
            return down(Key::Escape) || down(Key::Backspace) || down(Key::PadB);
        case Action::Left:
            return down(Key::Left) || down(Key::PadLeft);
        case Action::Right:
            return down(Key::Right) || down(Key::PadRight);
        case Action::Up:
            return down(Key::Up) || down(Key::PadUp);
        case Action::Down:
            return down(Key::Down) || down(Key::PadDown);
        case Action::Next:
            // Shift is read as held while Tab must have just gone down, so a Shift pressed frames
            // earlier still counts and one Tab press gives exactly one of Next and Previous.
            return down(Key::Tab) && !input.GetKey(Key::Shift);
        case Action::Previous:
            return down(Key::Tab) && input.GetKey(Key::Shift);
        case Action::PageUp:
            return down(Key::PageUp) || down(Key::PadLeftShoulder);
        case Action::PageDown:
            return down(Key::PageDown) || down(Key::PadRightShoulder);
    }
    return false;
}

bool InputActions::TapKeyPressed(const Input& input) {
    for (Key k : {Key::Up, Key::W, Key::Z, Key::X, Key::Enter, Key::PadA})
        if (input.GetKeyDown(k)) return true;
    return false;
}

bool InputActions::Pressed(Action action) {
    return Pressed(action, Input::Current());
}

void InputActions::EarlyUpdate() {
    // Tests the edge, not the held state, so holding Escape does not raise the event again.
    if (Input::Current().GetKeyDown(Key::Escape)) pausePressed.Raise();
}

}  // namespace engine
