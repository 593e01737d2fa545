#include "engine/input/InputActions.h"

namespace engine {

InputActions& InputActions::Current() {
    return Engine::Current().GetSystem<InputActions>();
}

void InputActions::EarlyUpdate() {
    if (Engine::Current().input().GetKeyDown(Key::Escape)) pausePressed.Raise();
}

}  // namespace engine
