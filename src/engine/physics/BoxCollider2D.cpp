#include "engine/physics/BoxCollider2D.h"

#include <cmath>

namespace engine {

ColliderGeometry BoxCollider2D::LocalGeometry(Vec2 scale) const {
    ColliderGeometry g;
    g.center = {offset.x * scale.x, offset.y * scale.y};
    g.halfExtents = {std::abs(size.x * scale.x) * 0.5f, std::abs(size.y * scale.y) * 0.5f};
    return g;
}

}  // namespace engine
