/*
 * Computes the hole's size in pixels and exposes the cover's fields to reflection.
 */
#include "engine/core/CircleCover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldTraits.h"

namespace engine {

float CircleCover::PixelRadius(float width, float height) const {
    float cx = center.x * width, cy = center.y * height;
    // The farther edge on each axis leads to the farthest corner: centre (0.25, 0.5) on 800 × 600
    // gives 600 and 300.
    float dx = std::max(cx, width - cx), dy = std::max(cy, height - cy);
    return std::max(0.0f, radius) * std::sqrt(dx * dx + dy * dy);
}

void CircleCover::Reflect(TypeBuilder<CircleCover>& t) {
    t.field("center", &CircleCover::center)
        .field("radius", &CircleCover::radius)
        .field("color", &CircleCover::color)
        .field("sortingOrder", &CircleCover::sortingOrder);
}

}  // namespace engine
