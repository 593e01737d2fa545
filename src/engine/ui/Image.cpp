/*
 * Works out which part of a rectangle an image covers and which part of the sprite goes there. The
 * aspect fit comes first and the fill then cuts the fitted rectangle, trimming drawn and uv by the
 * same share so that the sprite is cropped, not squeezed.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace engine {

bool Image::DrawnRect(const Rect& rect, Rect& drawn, Rect& uv) const {
    drawn = rect;
    uv = {0, 0, 1, 1};
    if (rect.width <= 0 || rect.height <= 0) return false;
    if (preserveAspect && sprite && sprite->size.x > 0 && sprite->size.y > 0) {
        float aspect = sprite->size.x / sprite->size.y;
        // A square sprite in a 200 x 100 rectangle: 2 > 1, so the width shrinks to 100 and x moves
        // right by 50.
        if (rect.width / rect.height > aspect) {
            drawn.width = rect.height * aspect;
            drawn.x = rect.x + (rect.width - drawn.width) * 0.5f;
        } else {
            drawn.height = rect.width / aspect;
            drawn.y = rect.y + (rect.height - drawn.height) * 0.5f;
        }
    }
    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return false;
        // Values other than 1 act as 0.
        bool fromEnd = fillOrigin == 1;
        if (fillMethod == FillMethod::Horizontal) {
            float full = drawn.width;
            drawn.width = full * f;
            uv.width = f;
            if (fromEnd) {
                // With full = 100 and f = 0.25 the strip starts 75 further right and uv.x is 0.75:
                // the sprite's right quarter stays at the right edge.
                drawn.x += full - drawn.width;
                uv.x = 1 - f;
            }
        } else {
            float full = drawn.height;
            drawn.height = full * f;
            uv.height = f;
            if (fromEnd) {
                drawn.y += full - drawn.height;
                uv.y = 1 - f;
            }
        }
    }
    return true;
}

void Image::Reflect(TypeBuilder<Image>& t) {
    t.field("color", &Image::color)
        .field("raycastTarget", &Image::raycastTarget)
        .field("sprite", &Image::sprite)
        .field("preserveAspect", &Image::preserveAspect)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount);
}

}  // namespace engine
