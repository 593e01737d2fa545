#pragma once

namespace engine {

class TypeRegistry;

/// Plugs level files into the scene loader (a `SceneFormat` named "level": a document with a "map"
/// key is read by `LevelLoader`). The level module has no component types of its own. Safe to call
/// again. Main thread, before any scene loads.
void RegisterLevelModule(TypeRegistry& registry);

}  // namespace engine
