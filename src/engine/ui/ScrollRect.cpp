/*
 * Scrolls a list by moving the content's anchoredPosition.y, which is itself the stored offset.
 * ScrollBy and ScrollIntoView both end in SetOffset, which keeps the offset within 0..maxOffset as
 * measured at that moment.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UILayout.h"

namespace engine {

float ScrollRect::viewportHeight() const {
    return UILayout::Compute(gameObject()).rect.height;
}

float ScrollRect::offset() const {
    const RectTransform* c = content.get();
    return c ? c->anchoredPosition.y : 0.0f;
}

float ScrollRect::maxOffset() const {
    const RectTransform* c = content.get();
    if (!c) return 0.0f;
    // Content 500 high in a view of 300 can move by 200; content shorter than the view gives 0 and
    // stays put.
    return std::max(0.0f, UILayout::Compute(c->gameObject()).rect.height - viewportHeight());
}

void ScrollRect::SetOffset(float value) {
    RectTransform* c = content.get();
    // std::clamp lets NaN through, and once stored it would turn each later ScrollBy into NaN too.
    if (!c || !std::isfinite(value)) return;
    c->anchoredPosition.y = std::clamp(value, 0.0f, maxOffset());
}

void ScrollRect::ScrollBy(float delta) {
    SetOffset(offset() + delta);
}

void ScrollRect::ScrollIntoView(const Rect& r) {
    const UILayout::Node view = UILayout::Compute(gameObject());
    const Rect v = view.PixelRect();
    const float perUnit = std::abs(view.scale.y);
    if (perUnit <= 0 || v.height <= 0) return;
    const float top = r.y + r.height, viewTop = v.y + v.height;
    // The rectangles are in pixels with y up, the offset in canvas units: at scale 2, a top 50
    // pixels above the view scrolls by -25.
    if (top > viewTop || r.height > v.height)
        ScrollBy(-(top - viewTop) / perUnit);  // rows above the view, or one taller than it: its top
    else if (r.y < v.y)
        ScrollBy((v.y - r.y) / perUnit);
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content).field("scrollSensitivity", &ScrollRect::scrollSensitivity);
}

}  // namespace engine
