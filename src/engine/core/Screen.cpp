/*
 * Keeps the display state the front end last reported in a system of the current engine, reached
 * through `Instance()`. Sizes and DPI are corrected when they are set, but the safe area is
 * clipped only when it is read, so it fits the size of that moment even if `SetSize` came later.
 */
#include "engine/core/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

Screen& Screen::Instance() {
    return Engine::Current().GetSystem<Screen>();
}

int Screen::width() {
    return Instance().width_;
}
int Screen::height() {
    return Instance().height_;
}

void Screen::SetSize(int width, int height) {
    Screen& s = Instance();
    s.width_ = std::max(width, 1);
    s.height_ = std::max(height, 1);
}

float Screen::dpi() {
    return Instance().dpi_;
}

void Screen::SetDpi(float dpi) {
    Instance().dpi_ = std::isfinite(dpi) && dpi > 0.0f ? dpi : kDefaultDpi;
}

Rect Screen::safeArea() {
    Screen& s = Instance();
    Rect whole{0, 0, static_cast<float>(s.width_), static_cast<float>(s.height_)};
    if (!s.hasSafeArea_) return whole;
    // Clip to the screen; an area that misses the screen entirely falls back to the whole screen.
    float x0 = std::clamp(s.safeArea_.x, 0.0f, whole.width),
          y0 = std::clamp(s.safeArea_.y, 0.0f, whole.height);
    // The far edge is clamped separately from the near one: on a 1280 wide screen, x -100 with
    // width 500 gives edges 0 and 400, so width 400.
    float x1 = std::clamp(s.safeArea_.x + s.safeArea_.width, 0.0f, whole.width);
    float y1 = std::clamp(s.safeArea_.y + s.safeArea_.height, 0.0f, whole.height);
    if (x1 <= x0 || y1 <= y0) return whole;
    return {x0, y0, x1 - x0, y1 - y0};
}

void Screen::SetSafeArea(Rect area) {
    Screen& s = Instance();
    bool finite = std::isfinite(area.x) && std::isfinite(area.y) && std::isfinite(area.width) &&
                  std::isfinite(area.height);
    // A non-finite area switches back to the whole screen; the older rectangle stays stored but is
    // not read.
    s.hasSafeArea_ = finite;
    if (finite) s.safeArea_ = area;
}

void Screen::ResetSafeArea() {
    Instance().hasSafeArea_ = false;
}

}  // namespace engine
