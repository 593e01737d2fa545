/*
 * Turns a box collider's designer fields into a scaled outline and registers those fields, with
 * their allowed ranges, for reflection.
 */
#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace engine {

ColliderGeometry BoxCollider2D::LocalGeometry(Vec2 scale) const {
    ColliderGeometry g;
    g.center = {offset->x * scale.x, offset->y * scale.y};
    // The absolute value keeps a mirrored box's extents positive: size (2, 1) at scale (-3, 1)
    // gives halves of 3 and 0.5.
    g.halfExtents = {std::abs(size->x * scale.x) * 0.5f, std::abs(size->y * scale.y) * 0.5f};
    return g;
}

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
    t.field("isTrigger", &BoxCollider2D::isTrigger)
        .field("offset", &BoxCollider2D::offset)
        .field("friction", &BoxCollider2D::friction, Range::NonNegative())
        .field("bounciness", &BoxCollider2D::bounciness, Range::Between(0, 1))
        .field("size", &BoxCollider2D::size, Range::NonNegative());
}

}  // namespace engine
