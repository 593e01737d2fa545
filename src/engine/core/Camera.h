#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// An orthographic 2D camera. Screen points are pixels with origin bottom-left, y up; viewport
/// points are 0..1 over the camera's view. The view is centred on the camera's world position.
class Camera final : public Component {
public:
    static void Reflect(TypeBuilder<Camera>& t);
    /// Half of the visible height, in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor{0.3f, 0.5f, 0.8f, 1.0f};
    /// Cameras draw from low to high depth.
    float depth = 0;

    /// The camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    /// Width / height of the screen it draws to.
    float aspect() const;
    /// Size in pixels of the screen it draws to (the whole screen).
    float pixelWidth() const;
    float pixelHeight() const;

    // Conversions between screen pixels (origin bottom-left), viewport (0..1 over the view) and
    // world units, for the current screen size. In screen and viewport points z is the distance in
    // front of the camera: world z = camera z + z, and back again.

    /// Pixels to world units; (0,0) is the world point at the view's lower-left corner.
    Vec3 ScreenToWorldPoint(Vec3 pixels) const;
    /// World units to pixels.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    /// World units to viewport (0..1 inside the view, outside beyond it).
    Vec3 WorldToViewportPoint(Vec3 world) const;
    /// Viewport to world units.
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    /// Pixels to viewport.
    Vec3 ScreenToViewportPoint(Vec3 pixels) const;
    /// Viewport to pixels.
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    /// Half of the visible width and height in world units.
    Vec2 HalfExtents() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
