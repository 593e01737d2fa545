/*
 * Turns a screen size and the scaler's settings into the number of pixels one canvas unit covers.
 * The result depends only on the arguments and the fields, so a changed setting takes effect at
 * the next call.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace engine {

float CanvasScaler::ComputeScaleFactor(float width, float height) const {
    float s = 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && width > 0 && height > 0) {
        float sx = width / referenceResolution.x;
        float sy = height / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                // Blending logarithms gives sx^(1-m) * sy^m: with sx = 2, sy = 0.5 and m = 0.5 the
                // logs 1 and -1 cancel to a scale of 1, where a plain average would give 1.25.
                s = std::exp2(std::log2(sx) * (1 - m) + std::log2(sy) * m);
                break;
            }
            case ScreenMatchMode::Expand:
                s = std::min(sx, sy);
                break;
            case ScreenMatchMode::Shrink:
                s = std::max(sx, sy);
                break;
        }
    }
    // Also catches a zero, negative or non-finite scaleFactor, so a caller can divide by the
    // result.
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

}  // namespace engine
