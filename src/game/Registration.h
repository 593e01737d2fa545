#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers every game component type with its designer fields and public operations, so scene
/// and prefab files can name them (one alphabetical list per subsystem folder), and hands the
/// game's level rules to the level reader. Safe to call again. Needs the engine's modules
/// registered first (`engine::RegisterEngineComponents`).
void RegisterComponents(engine::TypeRegistry& registry);
}  // namespace game
