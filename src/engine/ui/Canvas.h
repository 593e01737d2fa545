#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// The root of a screen-space interface drawn over the world: its object and everything below it.
/// A canvas fills the whole screen; its scale factor comes from a `CanvasScaler` on the same object
/// (1 without one). Canvases draw in ascending `sortingOrder` (equal orders: the one enabled first
/// draws first); within a canvas parents draw before their children and later siblings on top.
/// A Canvas below another canvas adds nothing: its objects belong to the outer canvas.
class Canvas final : public Component {
public:
    static void Reflect(TypeBuilder<Canvas>& t);
    /// Canvases with a higher order draw on top and catch the pointer first.
    int sortingOrder = 0;

    /// Pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    /// The screen rectangle in pixels (the canvas's own rectangle).
    Rect pixelRect() const;
    /// True when no canvas sits above this one.
    bool isRootCanvas() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    uint64_t enableSequence_ = 0;
};

}  // namespace engine
