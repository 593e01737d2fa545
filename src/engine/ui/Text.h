#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

/// Where a text sits inside its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A text drawn inside its rectangle. By default it does not catch the pointer.
class Text final : public Graphic {
public:
    static void Reflect(TypeBuilder<Text>& t);
    Text() { raycastTarget = false; }

    /// UTF-8; "\n" breaks lines.
    std::string text;
    /// Font name as content knows it; empty for the front end's default font.
    std::string font;
    /// Height in canvas units (the canvas scale turns it into pixels).
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};

}  // namespace engine
