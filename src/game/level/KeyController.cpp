/*
 * Adds a key to the level interface's count and removes its object; the pick-up comes in through
 * KeyCollected, which Reflect registers by name.
 */
#include "game/level/KeyController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/hud/UI.h"

namespace game {

void KeyController::Awake() {
    anim = GetComponent<engine::Animator>();
    ui = engine::FindObjectOfType<UI>();
}

void KeyController::KeyCollected() {
    // The object outlives the pick-up by 0.7 s, and a repeated call in that time must not count
    // the key twice.
    if (keyCollect) return;
    gameObject().SetTag("KeyCollected");
    if (anim) anim->SetTrigger("Exit");
    if (UI* u = ui.get()) {
        u->keysCollected += 1;
        u->UpdateKeysCounter();
    }
    keyCollect = true;
    engine::Destroy(&gameObject(), 0.7f);
}

void KeyController::Reflect(engine::TypeBuilder<KeyController>& t) {
    t.method("KeyCollected", &KeyController::KeyCollected);
}

}  // namespace game
