#include "game/level/UniversalTriggerController.h"

#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"

namespace game {

void UniversalTriggerController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("MPlayer") || blockCollisions || (once && fired)) return;
    blockCollisions = true;
    fired = true;
    methods.Invoke();
}

void UniversalTriggerController::OnTriggerExit2D(engine::Collider2D& other) {
    // A rabbit that dies inside the zone leaves it tagged "DeadPlayer"; that still ends its stay,
    // or the zone would never fire again after the continue.
    const engine::GameObject& g = other.gameObject();
    if ((g.CompareTag("MPlayer") || g.CompareTag("DeadPlayer")) && blockCollisions) blockCollisions = false;
}

void UniversalTriggerController::Reflect(engine::TypeBuilder<UniversalTriggerController>& t) {
    t.field("methods", &UniversalTriggerController::methods);
    t.field("once", &UniversalTriggerController::once);
}

}  // namespace game
