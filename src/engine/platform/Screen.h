#pragma once
#include "engine/core/Math.h"

namespace engine {

/// The screen the game draws to: pixel size, DPI and safe area. The front end sets them;
/// headless runs keep the defaults (1280×720, 96 DPI, whole screen safe).
class Screen {
public:
    static int width();
    static int height();
    /// Dots per inch; always positive (a default stands in where the platform reports none).
    static float dpi();
    /// The part of the screen not covered by notches or rounded corners, in pixels.
    static Rect safeArea();

    static void SetSize(int w, int h);
    static void SetDpi(float dpi);
    static void SetSafeArea(Rect r);
};

}  // namespace engine
