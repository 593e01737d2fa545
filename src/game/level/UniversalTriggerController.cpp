#include "game/level/UniversalTriggerController.h"

#include "engine/core/FieldTraits.h"
#include "engine/physics/Collider2D.h"

namespace game {

void UniversalTriggerController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("MPlayer") || blockCollisions) return;
    blockCollisions = true;
    methods.Invoke();
}

void UniversalTriggerController::OnTriggerExit2D(engine::Collider2D& other) {
    if (other.gameObject().CompareTag("MPlayer") && blockCollisions) blockCollisions = false;
}

void UniversalTriggerController::Reflect(engine::TypeBuilder<UniversalTriggerController>& t) {
    t.field("methods", &UniversalTriggerController::methods);
}

}  // namespace game
