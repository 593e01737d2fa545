#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers the menu's components (start screen, world map, stage counters, settings, the
/// achievements list).
void RegisterMenu(engine::TypeRegistry& registry);
}  // namespace game
