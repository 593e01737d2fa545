#include "game/services/ZoomingCircleController.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace game {

void ZoomingCircleController::Awake() {
    anim = GetComponent<engine::Animator>();
}

engine::Animator* ZoomingCircleController::Anim() {
    // Callers may reach a circle whose object has never been active (so Awake has not run yet).
    if (!anim) anim = GetComponent<engine::Animator>();
    return anim.get();
}

void ZoomingCircleController::Open() {
    if (engine::Animator* a = Anim()) {
        a->ResetTrigger("Open");
        a->SetTrigger("Open");
    }
    Invoke("UnactiveObject", kUnactiveDelay, [this] { UnactiveObject(); });
}

void ZoomingCircleController::Close() {
    // A Close right after an Open keeps the circle up: the pending deactivation is dropped.
    CancelInvoke("UnactiveObject");
    if (engine::Animator* a = Anim()) {
        a->ResetTrigger("Close");
        a->SetTrigger("Close");
    }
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
