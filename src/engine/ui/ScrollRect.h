#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class RectTransform;

/// A vertical scroll view: its own rectangle is the viewport, `content` the tall list inside it,
/// moved up and down by the mouse wheel over the viewport, by a drag that starts on it, by
/// Page Up / Page Down (and Up / Down past the panel's last button) while its panel is open, and
/// by the keyboard focus (a focused button below the view scrolls into it). Put a `RectMask2D` on
/// the same object so that the rows outside the viewport are not drawn.
///
/// `content` must be a child of this object anchored to its top edge (anchors y = 1, pivot y = 1):
/// its `anchoredPosition.y` is the scroll offset, 0 showing the top of the list, and scrolling
/// keeps it between 0 and the part of the content's height that does not fit.
class ScrollRect final : public Component {
public:
    static void Reflect(TypeBuilder<ScrollRect>& t);
    Ref<RectTransform> content;
    /// Canvas units one notch of the wheel scrolls.
    float scrollSensitivity = 90.0f;

    /// The current offset (canvas units from the top of the content), and the largest one.
    float offset() const;
    float maxOffset() const;
    /// Moves the content by `delta` canvas units (positive shows what lies further down), clamped.
    void ScrollBy(float delta);
    /// Sets the offset, clamped.
    void SetOffset(float offset);
    /// Scrolls the least distance that brings the rectangle `pixels` (screen pixels, lower-left
    /// origin) fully into the viewport (its top edge when it is taller than the viewport).
    void ScrollIntoView(const Rect& pixels);
    /// The viewport's height in canvas units.
    float viewportHeight() const;
};

}  // namespace engine
