#include "game/level/ParticleController.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace game {

void ParticleController::Awake() {
    anim = GetComponent<engine::Animator>();
}

void ParticleController::OnEnable() {
    if (anim) anim->SetTrigger("Start");
    // Delayed calls outlive deactivation: a switch-off left over from an earlier showing (a pool
    // copy is enabled once when it is created) must not cut this showing short.
    CancelInvoke("SetGOActive");
    Invoke("SetGOActive", setactiveTime, [this] { SetGOActive(); });
}

void ParticleController::OnDisable() {
    if (anim) anim->SetTrigger("Stop");
}

void ParticleController::SetGOActive() {
    gameObject().SetActive(false);
}

void ParticleController::Reflect(engine::TypeBuilder<ParticleController>& t) {
    t.field("setactiveTime", &ParticleController::setactiveTime)
        .method("SetGOActive", &ParticleController::SetGOActive);
}

}  // namespace game
