#include "game/Registration.h"

#include "game/camera/RegisterCamera.h"
#include "game/hud/RegisterHud.h"
#include "game/level/RegisterLevel.h"
#include "game/player/RegisterPlayer.h"
#include "game/services/RegisterServices.h"

namespace game {

void RegisterComponents(engine::TypeRegistry& registry) {
    // One line per subsystem folder; each folder lists its own types.
    RegisterServices(registry);
    RegisterPlayer(registry);
    RegisterLevel(registry);
    RegisterCamera(registry);
    RegisterHud(registry);
}

}  // namespace game
