#pragma once

namespace engine {

class TypeRegistry;

/// Registers the physics module's component types ("BoxCollider2D", "CircleCollider2D",
/// "Rigidbody2D", "SpringJoint2D") with their designer fields. Safe to call again (the module
/// registers once per registry). Main thread, before any scene loads.
void RegisterPhysicsModule(TypeRegistry& registry);

}  // namespace engine
