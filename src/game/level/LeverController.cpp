/*
 * Turns the rabbit's running direction into a lever position. Awake caches the references, Start
 * shows the initial position, and a trigger entry flips the lever only when the rabbit's facing
 * asks for the other position. ResetLever changes the same state from outside, without passing
 * through the trigger handler.
 */
#include "game/level/LeverController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"
#include "game/level/MovingPlatformController.h"
#include "game/player/PlayerController.h"
#include "game/services/SoundManager.h"

namespace game {

void LeverController::Awake() {
    playerController = engine::FindObjectOfType<PlayerController>();
    anim = GetComponent<engine::Animator>();
    if (engine::GameObject* target = objectToControl.get())
        movingPlatformController = target->GetComponent<MovingPlatformController>();
}

void LeverController::Start() {
    // Only the animator is set here: a lever that starts switched on does not order a platform
    // move.
    if (engine::Animator* a = anim.get()) a->SetBool("State", leverState);
}

void LeverController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("MPlayer") || blocked) return;
    PlayerController* player = playerController.get();
    if (!player) return;  // without the rabbit there is no running direction to read
    bool newState;
    // Facing right asks for on, facing left for off. A pass that asks for the current position
    // must return before the platform call, because MovePlatform alternates direction on each call
    // and a repeat would send the platform back.
    if (player->faceRight) {
        if (leverState) return;
        newState = true;
    } else {
        if (!leverState) return;
        newState = false;
    }
    leverState = newState;
    if (engine::Animator* a = anim.get()) a->SetBool("State", leverState);
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->lever, s->otherSource);
    if (objectToControl)
        if (MovingPlatformController* platform = movingPlatformController.get()) platform->MovePlatform();
}

void LeverController::Reflect(engine::TypeBuilder<LeverController>& t) {
    t.field("leverState", &LeverController::leverState)
        .field("blocked", &LeverController::blocked)
        .field("objectToControl", &LeverController::objectToControl);
}

}  // namespace game
