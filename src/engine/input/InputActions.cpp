#include "engine/input/InputActions.h"

#include "engine/input/Input.h"

namespace engine {

InputActions& InputActions::Current() {
    return Engine::Current().GetSystem<InputActions>();
}

void InputActions::EarlyUpdate() {
    if (Input::Current().GetKeyDown(Key::Escape)) pausePressed.Raise();
}

}  // namespace engine
