#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers the level objects (pickups, checkpoints and portal, springs, levers, platforms, sand, foliage
/// and ropes, trigger zones, tutorial signs, effects, menu leaves) with their designer fields and operations.
void RegisterLevel(engine::TypeRegistry& registry);
}  // namespace game
