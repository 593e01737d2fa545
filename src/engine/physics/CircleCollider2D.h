#pragma once
#include "engine/physics/Collider2D.h"

namespace engine {

/// A circle outline of `radius` around `offset`; scaled by the larger of the two axis scales.
class CircleCollider2D final : public Collider2D {
public:
    static void Reflect(TypeBuilder<CircleCollider2D>& t);
    CircleCollider2D() : Collider2D(Kind::Circle) {}
    /// Radius in the object's local units.
    ColliderField<float> radius = 0.5f;

    ColliderGeometry LocalGeometry(Vec2 scale) const override;
};

}  // namespace engine
