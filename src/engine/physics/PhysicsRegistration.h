#pragma once

namespace engine {

class TypeRegistry;

/// Registers the physics components (Rigidbody2D, BoxCollider2D, CircleCollider2D) with their
/// designer fields so scene, prefab and level files can use them. Called by
/// `RegisterEngineComponents`; calling it again re-registers in place. Main thread, before any
/// scene loads.
void RegisterPhysicsComponents(TypeRegistry& registry);

}  // namespace engine
