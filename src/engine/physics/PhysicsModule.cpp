/*
 * Hands the type registry a callback that adds the physics component types and the text names of
 * the sleep mode values.
 */
#include "engine/physics/PhysicsModule.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SpringJoint2D.h"

namespace engine {

void RegisterPhysicsModule(TypeRegistry& registry) {
    registry.RegisterModule("physics", [](TypeRegistry& r) {
        // RegisterEnum is not given the registry, unlike the Add calls below. The strings are the
        // names paired with the enum values, so a new mode needs its own entry here.
        RegisterEnum<RigidbodySleepMode2D>("sleepMode", {{"NeverSleep", RigidbodySleepMode2D::NeverSleep},
                                                         {"StartAwake", RigidbodySleepMode2D::StartAwake}});
        // Alphabetical.
        r.Add<BoxCollider2D>("BoxCollider2D");
        r.Add<CircleCollider2D>("CircleCollider2D");
        r.Add<Rigidbody2D>("Rigidbody2D");
        r.Add<SpringJoint2D>("SpringJoint2D");
    });
}

}  // namespace engine
