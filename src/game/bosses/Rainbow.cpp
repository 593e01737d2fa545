/*
 * Moves a projectile sideways frame by frame until a sink's trigger switches its object off.
 */
#include "game/bosses/Rainbow.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Collider2D.h"
#include "game/player/PlayerController.h"

namespace game {

void Rainbow::Awake() {
    playerController = engine::FindObjectOfType<PlayerController>();
}

void Rainbow::Update() {
    // Without a player the factor is 1, so it keeps flying; a `pauseInt` of 0 makes the step 0.
    const PlayerController* p = playerController.get();
    // Per frame, not per second: the projectile's speed on screen follows the frame rate.
    const float step = speed * static_cast<float>(p ? p->pauseInt : 1);
    if (step == 0) return;
    const engine::Vec3 pos = transform().position();
    transform().SetPosition({pos.x + step, pos.y, pos.z});
}

void Rainbow::OnTriggerEnter2D(engine::Collider2D& other) {
    // Deactivated rather than destroyed, so the object stays available for another shot.
    if (other.gameObject().CompareTag("FishDestroyer")) gameObject().SetActive(false);
}

void Rainbow::Reflect(engine::TypeBuilder<Rainbow>& t) {
    t.field("speed", &Rainbow::speed);
}

}  // namespace game
