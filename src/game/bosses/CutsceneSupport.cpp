/*
 * Stops the rabbit and finds the camera for a boss scene, without keeping any state of its own.
 */
#include "game/bosses/CutsceneSupport.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/player/PlayerController.h"

namespace game {

void CutsceneSupport::HaltRabbit(PlayerController* player) {
    if (!player) return;
    player->StopMovement();
    if (engine::Rigidbody2D* r = player->rigid.get()) r->SetVelocity({0, r->velocity().y});
}

engine::Camera* CutsceneSupport::MainCamera() {
    // A tagged object that has no Camera component falls through to `Camera::main()` below.
    if (engine::GameObject* tagged = engine::FindWithTag("MainCamera"))
        if (auto* c = tagged->GetComponent<engine::Camera>()) return c;
    return engine::Camera::main();
}

}  // namespace game
