#include "game/bosses/CutsceneSupport.h"

#include "engine/physics/Rigidbody2D.h"
#include "game/player/PlayerController.h"

namespace game {

void CutsceneSupport::HaltRabbit(PlayerController* player) {
    if (!player) return;
    player->StopMovement();
    if (engine::Rigidbody2D* r = player->rigid.get()) r->SetVelocity({0, r->velocity().y});
}

}  // namespace game
