#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Button;

/// Something a canvas draws inside its object's rectangle (an `Image` or a `Text`), and that the
/// event system can hit when `raycastTarget` is set. Lives on an object below a `Canvas`.
class Graphic : public Component {
public:
    /// Colour the widget is drawn with (multiplied with the sprite / glyphs).
    Color color{};
    /// True: the widget catches the pointer and blocks what lies beneath it, whatever its alpha.
    bool raycastTarget = true;

    /// Colour a `Button`'s colour transition multiplies in (white when no button targets it).
    Color tint() const { return tint_; }

protected:
    Graphic() = default;

private:
    friend class Button;
    Color tint_{};
};

}  // namespace engine
