#include "game/level/SandTilesController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collision2D.h"
#include "game/hud/UI.h"

namespace game {

void SandTilesController::Awake() {
    anim = GetComponent<engine::Animator>();
    ui = engine::FindObjectOfType<UI>();
}

void SandTilesController::Start() {
    if (UI* u = ui.get()) u->continueEvent.Subscribe(this, [this] { ResetTile(); });
}

void SandTilesController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("MPlayer")) DestroyTile();
}

void SandTilesController::DestroyTile() {
    if (destroyed) return;
    if (engine::Animator* a = anim.get()) a->SetTrigger("Destroy");
    destroyed = true;
    reseted = false;
    Invoke("SetUnactive", 0.5f, [this] { SetUnactive(); });
}

void SandTilesController::SetUnactive() {
    gameObject().SetActive(false);
}

void SandTilesController::ResetTile() {
    if (!destroyed || reseted) return;
    destroyed = false;
    reseted = true;
    // A continue inside the half second of crumbling must not let the pending hide take the
    // restored tile away for good.
    CancelInvoke("SetUnactive");
    // Off and on again: the animation starts over from the whole tile even if it was still shown.
    gameObject().SetActive(false);
    gameObject().SetActive(true);
}

void SandTilesController::Reflect(engine::TypeBuilder<SandTilesController>& t) {
    t.method("ResetTile", &SandTilesController::ResetTile)
        .method("DestroyTile", &SandTilesController::DestroyTile)
        .method("SetUnactive", &SandTilesController::SetUnactive);
}

}  // namespace game
