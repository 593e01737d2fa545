#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// An orthographic 2D camera. Screen points are pixels with origin bottom-left, y up; viewport
/// points are 0..1 over the camera's view. The view is centred on the camera's world position.
class Camera final : public Component {
public:
    /// Half of the visible height, in world units.
    float orthographicSize = 5.0f;
    Color backgroundColor{0.3f, 0.5f, 0.8f, 1.0f};
    /// Cameras draw from low to high depth.
    float depth = 0;

    /// The camera tagged "MainCamera", else the first enabled camera; null if none.
    static Camera* main();
    /// Width / height of the screen it draws to.
    float aspect() const;
    float pixelWidth() const;
    float pixelHeight() const;

    Vec3 ScreenToWorldPoint(Vec3 pixels) const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    /// Half of the visible width and height in world units.
    Vec2 HalfExtents() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
