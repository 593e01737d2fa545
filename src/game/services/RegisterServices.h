#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers the services' components (store, sound, scene flow, achievements, analytics).
void RegisterServices(engine::TypeRegistry& registry);
}  // namespace game
