#pragma once

namespace engine {

class TypeRegistry;

/// Registers every engine module with `registry`, from the bottom up: core, physics, animation,
/// audio, interface, level files. Each module registers its component types, loaders and formats
/// once per registry, so calling this again (or after a module registered on its own) is harmless.
/// Main thread, before any scene loads.
void RegisterEngineComponents(TypeRegistry& registry);

}  // namespace engine
