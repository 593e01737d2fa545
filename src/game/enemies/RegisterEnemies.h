#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

/// Registers the enemies: walkers and their checkers, the leg box, the spike enemy, saws, barrels
/// and the barrel spawner.
void RegisterEnemies(engine::TypeRegistry& registry);

}  // namespace game
