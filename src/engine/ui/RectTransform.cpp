#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"

namespace engine {

Rect RectTransform::rect() const {
    UILayout::Node n = UILayout::Compute(gameObject());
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

}  // namespace engine
