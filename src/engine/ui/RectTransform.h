#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;

/// The rectangle of an interface object, laid out inside its parent's rectangle. It sits next to
/// the object's `Transform`, which keeps the hierarchy (and whose local scale scales the rectangle
/// about its pivot); the Transform's position and rotation play no part in interface layout.
/// Units are canvas units: pixels divided by the canvas's scale factor.
///
/// Layout: the anchors pick two points in the parent's rectangle (0..1 of its width and height);
/// the rectangle spans between them plus `sizeDelta`, and its pivot sits at the anchors' pivot
/// point moved by `anchoredPosition`. An object below a canvas that has no RectTransform fills its
/// parent's rectangle.
class RectTransform final : public Component {
public:
    static void Reflect(TypeBuilder<RectTransform>& t);
    /// Lower-left anchor, normalised in the parent's rectangle.
    Vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor, normalised in the parent's rectangle.
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of this rectangle (normalised, (0,0) lower left) that is placed and scaled about.
    Vec2 pivot{0.5f, 0.5f};
    /// Offset of the pivot from the anchors' pivot point, canvas units.
    Vec2 anchoredPosition{};
    /// Size added to the span between the anchors, canvas units (the size itself for equal anchors).
    Vec2 sizeDelta{100, 100};

    /// This rectangle in canvas units relative to its pivot (x, y are the lower-left corner's
    /// offset from the pivot), before any Transform scale.
    Rect rect() const;
    /// The rectangle on the screen in pixels (origin lower left, y up), for the current screen size
    /// and canvas scale, with the Transform scales of this object and its parents applied.
    /// Outside a canvas the object is laid out as if its root filled the screen at scale 1.
    Rect GetScreenRect() const;
    /// True when `pixels` lies in GetScreenRect() (edges included).
    bool ContainsScreenPoint(Vec2 pixels) const;
    /// The outermost canvas above (or on) this object; null when it is not in a canvas.
    Canvas* rootCanvas() const;
};

}  // namespace engine
