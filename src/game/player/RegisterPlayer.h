#pragma once

namespace engine {
class TypeRegistry;
}

namespace game {
/// Registers the rabbit with its designer fields and operations.
void RegisterPlayer(engine::TypeRegistry& registry);
}  // namespace game
