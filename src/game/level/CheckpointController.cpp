/*
 * Records a checkpoint in the PlayerController found at Awake when a collider tagged MPlayer
 * enters the trigger.
 */
#include "game/level/CheckpointController.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"
#include "game/player/PlayerController.h"

namespace game {

void CheckpointController::Awake() {
    playerController = engine::FindObjectOfType<PlayerController>();
}

void CheckpointController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("MPlayer")) return;
    if (PlayerController* p = playerController.get()) {
        // Numbers are not compared, so the checkpoint touched last wins: 3 followed by 2 leaves 2.
        // The side is set along with it so that both describe the same checkpoint.
        p->activeCheckpoint = checkPointNumber;
        p->checkPointSide = spawnSide;
    }
}

void CheckpointController::Reflect(engine::TypeBuilder<CheckpointController>& t) {
    t.field("checkPointNumber", &CheckpointController::checkPointNumber)
        .field("spawnSide", &CheckpointController::spawnSide);
}

}  // namespace game
