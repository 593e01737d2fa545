#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers the level interface and the interface scaler with their designer fields and operations.
void RegisterHud(engine::TypeRegistry& registry);
}  // namespace game
