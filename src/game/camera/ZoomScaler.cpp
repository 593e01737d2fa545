/*
 * After each frame's updates, finds the nearest camera above its object, or else the main camera,
 * and sets its own x and y scale from that camera's view width.
 */
#include "game/camera/ZoomScaler.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "game/camera/CameraMovement.h"

namespace game {

// At 16:9, size 150 gives 266.67 / 133.33 = 2, while size 60 gives 0.8 and is raised to 1.
float ZoomScaler::ScaleFor(float orthographicSize, float aspect) {
    // Never smaller than at the standard zoom: a closer view is still covered.
    return std::max(1.0f, orthographicSize * aspect / CameraMovement::kStandardHalfHeight169);
}

void ZoomScaler::LateUpdate() {
    const engine::Camera* cam = nullptr;
    for (const engine::Transform* t = transform().parent(); t && !cam; t = t->parent())
        cam = t->gameObject().GetComponent<engine::Camera>();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;
    const float s = ScaleFor(cam->orthographicSize, cam->aspect());
    const engine::Vec3 now = transform().localScale();
    // Writes only on a change, and leaves z as it was.
    if (now.x != s || now.y != s) transform().SetLocalScale({s, s, now.z});
}

void ZoomScaler::Reflect(engine::TypeBuilder<ZoomScaler>&) {}

}  // namespace game
