/*
 * Registers the box collider, circle collider and rigidbody types, binding each field name to a
 * member. Both colliders pass through a shared helper for their common fields before adding the
 * one that describes their shape.
 */
#include "engine/physics/PhysicsRegistration.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace {
// Takes the builder by reference and adds to it, so the caller can go on with the shape's own
// fields. A field added here appears on both collider types.
template <class C>
void ColliderFields(TypeBuilder<C>& t) {
    // The fields live in Collider2D: name the member type so the base member converts.
    t.template field<bool>("isTrigger", &C::isTrigger)
        .template field<Vec2>("offset", &C::offset)
        .template field<float>("friction", &C::friction)
        .template field<float>("bounciness", &C::bounciness);
}
}  // namespace

void RegisterPhysicsComponents(TypeRegistry& r) {
    // Alphabetical.
    {
        TypeBuilder<BoxCollider2D> t = r.Register<BoxCollider2D>("BoxCollider2D");
        ColliderFields(t);
        t.field("size", &BoxCollider2D::size);
    }
    {
        TypeBuilder<CircleCollider2D> t = r.Register<CircleCollider2D>("CircleCollider2D");
        ColliderFields(t);
        t.field("radius", &CircleCollider2D::radius);
    }
    {
        TypeBuilder<Rigidbody2D> t = r.Register<Rigidbody2D>("Rigidbody2D");
        // The strings are the keys that scene, prefab and level files use, so renaming one cuts
        // off values already saved under it. The member can be renamed freely.
        t.field("mass", &Rigidbody2D::mass)
            .field("gravityScale", &Rigidbody2D::gravityScale)
            .field("isKinematic", &Rigidbody2D::isKinematic)
            .field("freezeRotation", &Rigidbody2D::freezeRotation)
            .field("continuousCollision", &Rigidbody2D::continuousCollision);
    }
}

}  // namespace engine
