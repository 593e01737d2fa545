#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

/// A full-screen cover with a round hole: the screen is painted `color` everywhere except a circle
/// around `center`. The circular scene transition animates `radius` from 0 (screen covered) to 1
/// (screen uncovered) and back. Drawn by the front end over the world and over every canvas, while
/// the component is active and enabled; several covers draw in `sortingOrder`.
class CircleCover final : public Component {
public:
    /// Centre of the hole in viewport units: (0, 0) bottom-left, (1, 1) top-right of the screen.
    Vec2 center{0.5f, 0.5f};
    /// Radius of the hole as a fraction of the distance from `center` to the farthest screen
    /// corner: 0 covers the whole screen, 1 (or more) uncovers it completely.
    float radius = 1.0f;
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    int sortingOrder = 0;

    /// Radius of the hole in pixels for a screen of `width` × `height` pixels.
    float PixelRadius(float width, float height) const;
    /// True when nothing of the cover is visible (radius ≥ 1 or fully transparent).
    bool IsOpen() const { return radius >= 1.0f || color.a <= 0.0f; }

    /// Scene-file fields: "center", "radius", "color", "sortingOrder".
    static void Reflect(TypeBuilder<CircleCover>& t);
};

}  // namespace engine
