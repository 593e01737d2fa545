#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {

/// Registers the bosses: the pursuer, the second boss and its projectile, the third and the fourth.
void RegisterBosses(engine::TypeRegistry& registry);

}  // namespace game
