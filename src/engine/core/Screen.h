#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

/// The screen the game is drawn on, as the front end reports it. Headless runs see a 1280 × 720
/// screen at 96 DPI. The state belongs to the running engine; every call needs an Engine.
class Screen : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Screen; }
    static constexpr int kHeadlessWidth = 1280;
    static constexpr int kHeadlessHeight = 720;
    /// Used when the platform reports no DPI (or 0, or nonsense).
    static constexpr float kDefaultDpi = 96.0f;

    /// Size of the drawable area in pixels.
    static int width();
    static int height();
    /// Front end: sets the pixel size; values below 1 are raised to 1.
    static void SetSize(int width, int height);

    /// Dots per inch; always positive.
    static float dpi();
    /// Front end: sets the reported DPI; 0, negative or non-finite values select `kDefaultDpi`.
    static void SetDpi(float dpi);

    /// The part of the screen not covered by notches or rounded corners, in pixels with the
    /// origin at the bottom-left corner (y up), kept inside the screen. Default: the whole screen.
    static Rect safeArea();
    /// Front end: sets the safe area (same coordinates as `safeArea`).
    static void SetSafeArea(Rect area);
    /// Front end: back to the whole screen.
    static void ResetSafeArea();

private:
    static Screen& Instance();
    int width_ = kHeadlessWidth, height_ = kHeadlessHeight;
    float dpi_ = kDefaultDpi;
    bool hasSafeArea_ = false;
    Rect safeArea_;
};

}  // namespace engine
