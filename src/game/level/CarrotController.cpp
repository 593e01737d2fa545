#include "game/level/CarrotController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/SoundManager.h"

namespace game {

void CarrotController::Awake() {
    anim = GetComponent<engine::Animator>();
    ui = engine::FindObjectOfType<UI>();
    playerController = engine::FindObjectOfType<PlayerController>();
}

void CarrotController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("MPlayer")) return;
    // Several colliders of the rabbit may overlap in one step: `collected` counts the carrot once.
    // Nor does it count for a dead rabbit, or for one past the portal (its carrots are counted).
    if (collected || (playerController && (playerController->gameOver || playerController->lvlCompleted)))
        return;
    collected = true;
    KeyCollected();
}

void CarrotController::KeyCollected() {
    if (SoundManager* s = SoundManager::Instance()) s->PlayCarrotSoundSingle();
    gameObject().SetTag("CarrotCollected");
    if (anim) anim->SetTrigger("Pick");
    engine::Destroy(&gameObject(), 0.7f);
    if (UI* u = ui.get()) {
        u->carrotsCollected += 1;
        u->UpdateCarrotCounter();
    }
}

void CarrotController::Reflect(engine::TypeBuilder<CarrotController>& t) {
    t.method("KeyCollected", &CarrotController::KeyCollected);
}

}  // namespace game
