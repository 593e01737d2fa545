#include "game/level/SpringController.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace game {

void SpringController::Awake() {
    anim = GetComponent<engine::Animator>();
}

void SpringController::StartAnim() {
    StartCoroutine("SpringAnimation", SpringAnimation());
}

engine::Routine SpringController::SpringAnimation() {
    if (engine::Animator* a = anim.get()) a->SetBool("Up", true);
    co_await engine::WaitForSeconds(1.0f);
    // A second launch inside the second runs beside this one, and this step ends its pose early:
    // the pad then relaxes one second after the first launch.
    if (engine::Animator* a = anim.get()) a->SetBool("Up", false);
}

void SpringController::Reflect(engine::TypeBuilder<SpringController>& t) {
    t.method("StartAnim", &SpringController::StartAnim);
}

}  // namespace game
