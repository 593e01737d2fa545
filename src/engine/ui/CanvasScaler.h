#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Sets the scale factor of the `Canvas` on the same object: how many pixels one canvas unit is.
class CanvasScaler final : public Component {
public:
    static void Reflect(TypeBuilder<CanvasScaler>& t);
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// ConstantPixelSize: the scale factor itself (positive).
    float scaleFactor = 1.0f;
    /// ScaleWithScreenSize: the screen size, in pixels, the interface was designed for.
    Vec2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    /// MatchWidthOrHeight: 0 fits the reference width, 1 the reference height; values between blend
    /// the two on a logarithmic scale (so 0.5 is the geometric mean of the two scales).
    float matchWidthOrHeight = 0.0f;

    /// The scale factor for a screen of `width` × `height` pixels; always positive (1 stands in
    /// for settings that give none).
    float ComputeScaleFactor(float width, float height) const;
};

}  // namespace engine
