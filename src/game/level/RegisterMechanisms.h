#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers the level mechanisms (springs, levers, platforms, sand, foliage, ropes, trigger
/// zones, menu leaves) and the interface scaler with their designer fields and operations.
void RegisterMechanisms(engine::TypeRegistry& registry);
}  // namespace game
