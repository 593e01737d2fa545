/*
 * Enters PlayerController into the engine's type registry under its own class name.
 */
#include "game/player/RegisterPlayer.h"

#include "engine/core/Reflection.h"
#include "game/player/PlayerController.h"

namespace game {

void RegisterPlayer(engine::TypeRegistry& registry) {
    registry.Add<PlayerController>("PlayerController");
}

}  // namespace game
