/*
 * Answers questions about the laid-out rectangle by asking UILayout on each call. No result is
 * kept in the component, so hold one in a local when it is needed repeatedly.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"

namespace engine {

Rect RectTransform::rect() const {
    UILayout::Node n = UILayout::Compute(gameObject());
    // The pivot is the origin, so a 200 x 100 rectangle with pivot (0.5, 0) gives x = -100, y = 0.
    return {-n.rect.width * pivot.x, -n.rect.height * pivot.y, n.rect.width, n.rect.height};
}

Rect RectTransform::GetScreenRect() const {
    return UILayout::Compute(gameObject()).PixelRect();
}

bool RectTransform::ContainsScreenPoint(Vec2 pixels) const {
    return GetScreenRect().Contains(pixels);
}

Canvas* RectTransform::rootCanvas() const {
    return UILayout::RootCanvas(gameObject());
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace engine
