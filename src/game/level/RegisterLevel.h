#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers the rabbit, the level objects, the camera components and the level interface.
void RegisterLevel(engine::TypeRegistry& registry);
}  // namespace game
