#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers the camera's components (follow and zoom, shake, parallax) with their designer fields and
/// operations.
void RegisterCamera(engine::TypeRegistry& registry);
}  // namespace game
