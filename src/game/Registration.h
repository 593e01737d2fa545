#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers every game component type with its designer fields and public operations,
/// so scene and prefab files can name them. One alphabetical list per subsystem folder.
void RegisterComponents(engine::TypeRegistry& registry);
}  // namespace game
