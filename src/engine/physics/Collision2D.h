#pragma once
#include <array>

#include "engine/core/Math.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

/// One point of a solid contact (world units).
struct ContactPoint2D {
    Vec2 point;
    /// Unit normal pointing from the other collider toward the receiving one (the direction the
    /// receiver is pushed: (0, 1) for a body landing on a floor).
    Vec2 normal;
};

/// What `OnCollisionEnter2D` receives about a first contact between two solid colliders. Built for
/// the receiving side; the pointers are valid during the callback only.
struct Collision2D {
    Collider2D* collider = nullptr;       ///< the other collider
    Collider2D* otherCollider = nullptr;  ///< the receiving side's own collider
    GameObject* gameObject = nullptr;     ///< the other collider's object
    Rigidbody2D* rigidbody = nullptr;     ///< the other collider's body, null for a static collider
    /// Velocity of the other side minus the receiver's at the first contact point, before the
    /// contact was resolved (world units / s).
    Vec2 relativeVelocity;
    /// Same as contacts[0].normal.
    Vec2 normal;
    std::array<ContactPoint2D, 2> contacts{};
    int contactCount = 0;

    /// Contact point i (0 <= i < contactCount).
    const ContactPoint2D& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
};

}  // namespace engine
