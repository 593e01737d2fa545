#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderGeometry CircleCollider2D::LocalGeometry(Vec2 scale) const {
    ColliderGeometry g;
    g.center = {offset.x * scale.x, offset.y * scale.y};
    g.radius = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.y));
    return g;
}

}  // namespace engine
