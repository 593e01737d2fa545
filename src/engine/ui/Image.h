#pragma once
#include "engine/core/Resources.h"
#include "engine/ui/Graphic.h"

namespace engine {

/// A sprite (or a plain colour rectangle when `sprite` is null) stretched over its rectangle.
class Image final : public Graphic {
public:
    static void Reflect(TypeBuilder<Image>& t);
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };

    /// Not owned; sprites live as long as `Resources` keeps them. Null draws a solid rectangle.
    const Sprite* sprite = nullptr;
    /// Keeps the sprite's width:height, fitted and centred inside the rectangle (drawing only;
    /// the whole rectangle still catches the pointer).
    bool preserveAspect = false;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Filled only: 0 fills from the left (horizontal) or bottom (vertical), 1 from the right / top.
    int fillOrigin = 0;
    /// Filled only: the share of the image drawn, 0..1.
    float fillAmount = 1.0f;

    /// The part of `rect` (pixels) this image draws, and the matching part of the sprite in `uv`
    /// (0..1, origin bottom-left). False when nothing is drawn (empty rectangle or fill 0).
    bool DrawnRect(const Rect& rect, Rect& drawn, Rect& uv) const;
};

}  // namespace engine
