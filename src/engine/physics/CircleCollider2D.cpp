/*
 * Computes a circle collider's scaled outline and registers its designer fields, with their
 * allowed ranges, for reflection.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace engine {

ColliderGeometry CircleCollider2D::LocalGeometry(Vec2 scale) const {
    ColliderGeometry g;
    g.center = {offset->x * scale.x, offset->y * scale.y};
    // An uneven scale cannot make an ellipse here, and a mirrored one cannot make the radius
    // negative: radius 0.5 at scale (-3, 2) gives 1.5.
    g.radius = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y));
    return g;
}

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
    t.field("isTrigger", &CircleCollider2D::isTrigger)
        .field("offset", &CircleCollider2D::offset)
        .field("friction", &CircleCollider2D::friction, Range::NonNegative())
        .field("bounciness", &CircleCollider2D::bounciness, Range::Between(0, 1))
        .field("radius", &CircleCollider2D::radius, Range::NonNegative());
}

}  // namespace engine
