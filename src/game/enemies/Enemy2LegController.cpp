/*
 * Keeps a trigger box behind the player and reports to the animator whether it is occupied. The
 * trigger callbacks only change the flag `legstate`; `Update` moves the box and passes the flag on
 * every frame.
 */
#include "game/enemies/Enemy2LegController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/player/PlayerController.h"

namespace game {

void Enemy2LegController::Awake() {
    anim = GetComponent<engine::Animator>();
    legCollider = GetComponent<engine::BoxCollider2D>();
    playerController = engine::FindObjectOfType<PlayerController>();
}

void Enemy2LegController::Update() {
    if (engine::BoxCollider2D* box = legCollider.get()) {
        const PlayerController* p = playerController.get();
        const float faceInt = p ? static_cast<float>(p->groundState.faceInt) : 1.0f;
        // A `faceInt` of 1 puts the box at x = -13 and -1 puts it at +13, while y keeps its value.
        // Without a player the facing counts as 1.
        box->offset = engine::Vec2{-kSideOffset * faceInt, box->offset->y};
    }
    if (anim) anim->SetBool("Legstate", legstate);
}

// No tag test and no count: the last collider to leave clears it, even with another still inside.
void Enemy2LegController::OnTriggerEnter2D(engine::Collider2D& /*other*/) {
    legstate = true;
}

void Enemy2LegController::OnTriggerExit2D(engine::Collider2D& /*other*/) {
    legstate = false;
}

void Enemy2LegController::Reflect(engine::TypeBuilder<Enemy2LegController>& t) {
    (void)t;
}

}  // namespace game
