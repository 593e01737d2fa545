/*
 * Holds the screen's size, DPI and safe area in one static state that the setters write and the
 * getters read. Sizes are corrected when set, the DPI when read.
 */
#include "engine/platform/Screen.h"

namespace engine {
namespace {
struct ScreenState {
    int w = 1280, h = 720;
    float dpi = 96.0f;
    bool safeSet = false;
    Rect safe{};
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
constexpr float kDefaultDpi = 96.0f;
}  // namespace

int Screen::width() {
    return S().w;
}
int Screen::height() {
    return S().h;
}
float Screen::dpi() {
    return S().dpi > 0 ? S().dpi : kDefaultDpi;
}
Rect Screen::safeArea() {
    return S().safeSet ? S().safe : Rect{0, 0, static_cast<float>(S().w), static_cast<float>(S().h)};
}
void Screen::SetSize(int w, int h) {
    S().w = w > 0 ? w : 1;
    S().h = h > 0 ? h : 1;
}
void Screen::SetDpi(float d) {
    S().dpi = d;
}
void Screen::SetSafeArea(Rect r) {
    S().safe = r;
    // A rectangle without width or height withdraws the safe area, so safeArea() follows the
    // current size again.
    S().safeSet = r.width > 0 && r.height > 0;
}

}  // namespace engine
