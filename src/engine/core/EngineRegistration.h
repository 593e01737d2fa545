#pragma once

namespace engine {

class TypeRegistry;

/// Registers the engine's component types with their designer fields, and the engine's asset
/// loaders (prefabs). One alphabetical list in EngineRegistration.cpp; a type with a
/// `static void Reflect(TypeBuilder<T>&)` joins it with `r.Add<T>("Name");`. Calling it again
/// re-registers in place. Main thread, before any scene loads.
void RegisterEngineComponents(TypeRegistry& registry);

}  // namespace engine
