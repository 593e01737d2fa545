#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider2D.h"

namespace engine {

/// The nearest hit of a 2D ray cast. Tests false when nothing was hit, or when the collider hit has
/// been destroyed since (the record may be kept across steps).
struct RaycastHit2D {
    Ref<Collider2D> collider;
    /// Where the ray met the outline (world units).
    Vec2 point;
    /// Outward unit normal of the outline at `point`.
    Vec2 normal;
    /// From the ray's origin to `point` (world units).
    float distance = 0;
    /// distance / the ray's length, 0..1.
    float fraction = 0;

    explicit operator bool() const { return static_cast<bool>(collider); }
};

}  // namespace engine
