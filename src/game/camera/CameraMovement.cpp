/*
 * Keeps a camera on its target and moves it away for arena views. `Start` sets the zoom for the
 * screen and jumps to the follow position; `Update` then glides after the target through
 * `FollowOffset`, the shared measure of how far off the camera is. `dropCamera` ends that
 * following, which must come before a scripted move, or both would write the same position. The
 * two coroutines for flight and zoom keep separate clocks and flags.
 */
#include "game/camera/CameraMovement.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/player/PlayerController.h"

namespace game {

void CameraMovement::Awake() {
    playerController = engine::FindObjectOfType<PlayerController>();
}

engine::Camera* CameraMovement::OwnCamera() const {
    if (auto* c = GetComponent<engine::Camera>()) return c;
    return engine::Camera::main();
}

void CameraMovement::Start() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) cam = OwnCamera();
    if (!cam) return;
    const float aspect = cam->aspect();
    // The visible width is this size times the aspect, so dividing by the aspect shows the same
    // width on each screen. It precedes the jump below, which measures through the camera's
    // viewport.
    cam->orthographicSize = kStandardHalfHeight169 / aspect;
    engine::Log::Info("ASPECT: " + std::to_string(aspect));
    // The level opens with the camera already where the follow holds it: a camera gliding in from
    // wherever the level placed it would show only dirt or sky for the first frames.
    if (engine::GameObject* t = target.get(); t && !dropCamera && cam == OwnCamera()) {
        transform().SetPosition(transform().position() + FollowOffset(*cam, *t));
        velocity = {};
    }
}

engine::Vec3 CameraMovement::FollowOffset(engine::Camera& cam, engine::GameObject& t) const {
    const engine::Vec3 targetPos = t.transform().position();
    const float d = cam.WorldToViewportPoint(targetPos).z;
    // The world point now shown at the wanted viewport spot, at the target's depth; if it is at x
    // 70 and the goal at 100, the camera must move 30.
    const engine::Vec3 a = cam.ViewportToWorldPoint({deltaX, deltaY, d});
    engine::Vec3 goal = targetPos;
    if (!moveYAxis) goal = {targetPos.x, cam.aspect() > 2.0f ? -10.0f : 0.0f, 0.0f};
    return goal - a;
}

void CameraMovement::Update() {
    engine::GameObject* t = target.get();
    if (!t || dropCamera) return;
    if (PlayerController* p = playerController.get(); p && p->lvlCompleted) return;
    engine::Camera* cam = OwnCamera();
    if (!cam) return;

    delta = FollowOffset(*cam, *t);
    const engine::Vec3 destination = transform().position() + delta;
    transform().SetPosition(engine::Vec3::SmoothDamp(transform().position(), destination, velocity, dampTime,
                                                     engine::Time::deltaTime()));
}

engine::Routine CameraMovement::ChangeCameraPosition(engine::Vec3 newPos) {
    // The caller runs this routine; the handle stops it if the camera goes away first.
    engine::Ref<CameraMovement> self = this;
    movTransition = true;
    movElapsed = 0;
    while (self && movTransition) {
        const float t = engine::Mathf::Clamp01(movElapsed / movDuration);
        const engine::Vec3 pos = transform().position();
        // Starts from the current position each frame, not the first one, so the steps compound:
        // with t at 0, 0.1 and 0.2 the remaining way is 1, 0.9 and 0.72.
        transform().SetPosition(pos + (newPos - pos) * t);
        movElapsed += engine::Time::deltaTime();
        if (movElapsed > movDuration) movTransition = false;
        co_await engine::WaitForEndOfFrame();
    }
}

engine::Routine CameraMovement::ChangeOrthoSize() {
    engine::Ref<CameraMovement> self = this;
    transition = true;
    elapsed = 0;
    // `self` is tested first, so that no member is read once the camera is gone.
    while (self && transition) {
        if (engine::Camera* cam = OwnCamera()) {
            // Is 1 at 16:9; at 4:3 it is 1.33, and a zoom of 75 becomes 100, keeping the visible
            // width.
            const float k = 16.0f / 9.0f / cam->aspect();
            cam->orthographicSize = engine::Mathf::Lerp(zoom1 * k, zoom2 * k, elapsed / duration);
        }
        elapsed += engine::Time::deltaTime();
        if (elapsed > duration) transition = false;
        co_await engine::WaitForEndOfFrame();
    }
}

void CameraMovement::DropCamera() {
    dropCamera = true;
}

void CameraMovement::ChangePositionBoss3() {
    // After the pen closed, the zooms are swapped (140 to 75): the view would fly to the arena at
    // the standard zoom and stay there, never following the rabbit again.
    if (dropCamera || boss3ViewOver) return;
    // Also makes a second call return early, so the routines are not started twice.
    dropCamera = true;
    StartCoroutine("ChangeOrthoSize", ChangeOrthoSize());
    StartCoroutine("ChangeCameraPosition", ChangeCameraPosition({277.0f, -58.0f, -35.9f}));
}

void CameraMovement::Reflect(engine::TypeBuilder<CameraMovement>& t) {
    t.field("dampTime", &CameraMovement::dampTime)
        .field("target", &CameraMovement::target)
        .field("deltaX", &CameraMovement::deltaX)
        .field("deltaY", &CameraMovement::deltaY)
        .field("moveYAxis", &CameraMovement::moveYAxis)
        .field("dropCamera", &CameraMovement::dropCamera)
        .field("duration", &CameraMovement::duration)
        .field("movDuration", &CameraMovement::movDuration)
        .field("zoom1", &CameraMovement::zoom1)
        .field("zoom2", &CameraMovement::zoom2)
        .method("DropCamera", &CameraMovement::DropCamera)
        .method("ChangePositionBoss3", &CameraMovement::ChangePositionBoss3);
}

}  // namespace game
