#include "game/services/ZoomingCircleController.h"

#include "engine/core/FieldTraits.h"

namespace game {

void ZoomingCircleController::Awake() {}

engine::Animator* ZoomingCircleController::Anim() {
    return nullptr;  // the circle's animator joins with the animation module
}

void ZoomingCircleController::Open() {
    (void)Anim();
    Invoke("UnactiveObject", kUnactiveDelay, [this] { UnactiveObject(); });
}

void ZoomingCircleController::Close() {
    // A Close right after an Open keeps the circle up: the pending deactivation is dropped.
    CancelInvoke("UnactiveObject");
    (void)Anim();
}

void ZoomingCircleController::UnactiveObject() {
    gameObject().SetActive(false);
}

void ZoomingCircleController::Reflect(engine::TypeBuilder<ZoomingCircleController>& t) {
    t.method("Open", &ZoomingCircleController::Open)
        .method("Close", &ZoomingCircleController::Close)
        .method("UnactiveObject", &ZoomingCircleController::UnactiveObject);
}

}  // namespace game
