#pragma once

namespace engine {

class TypeRegistry;

/// Registers the core module's component types ("Camera", "CircleCover", "SpriteRenderer") with
/// their designer fields, the sprite draw modes, and the prefab loader. Safe to call again (the
/// module registers once per registry). Main thread, before any scene loads.
void RegisterCoreModule(TypeRegistry& registry);

}  // namespace engine
