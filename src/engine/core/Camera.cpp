/*
 * Tracks the enabled cameras and converts points between world, viewport and screen. Viewport
 * space is the middle step: the direct world and screen conversions chain two simpler ones.
 * Position and screen size are read on each call, so results follow a moved camera or resized
 * window.
 */
#include "engine/core/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Screen.h"

namespace engine {
namespace {
// A function-local static is built on first use, whatever the initialisation order of other
// statics. It does not own the cameras.
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> cams;
    return cams;
}
}  // namespace

void Camera::OnEnable() {
    Enabled().push_back(this);
}
void Camera::OnDisable() {
    // The list holds bare pointers, so a camera has to leave it before it is freed.
    std::erase(Enabled(), this);
}

Camera* Camera::main() {
    for (Camera* c : Enabled())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return Enabled().empty() ? nullptr : Enabled().front();
}

float Camera::pixelWidth() const {
    return static_cast<float>(Screen::width());
}
float Camera::pixelHeight() const {
    return static_cast<float>(Screen::height());
}
float Camera::aspect() const {
    return pixelHeight() > 0 ? pixelWidth() / pixelHeight() : 1.0f;
}
// Size 5 on a 1920 × 1080 screen gives about 8.89 by 5.
Vec2 Camera::HalfExtents() const {
    return {orthographicSize * aspect(), orthographicSize};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    Vec3 p = transform().position();
    Vec2 h = HalfExtents();
    // With the camera at x = 2 and a half width of 8, viewport x 0.75 gives 2 + 0.5 * 8 = 6.
    return {p.x + (v.x * 2 - 1) * h.x, p.y + (v.y * 2 - 1) * h.y, p.z + v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 w) const {
    Vec3 p = transform().position();
    Vec2 h = HalfExtents();
    // A zero-sized view would divide by zero; keep the result finite.
    h = {std::max(h.x, 1e-6f), std::max(h.y, 1e-6f)};
    return {(w.x - p.x) / (2 * h.x) + 0.5f, (w.y - p.y) / (2 * h.y) + 0.5f, w.z - p.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 px) const {
    return {px.x / pixelWidth(), px.y / pixelHeight(), px.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 px) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(px));
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
    return ViewportToScreenPoint(WorldToViewportPoint(w));
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth);
}

}  // namespace engine
