/*
 * Installs the level rules at once, then gives the registry one named module whose callback passes
 * the registry through each subsystem's own registration function.
 */
#include "game/Registration.h"

#include "engine/core/Reflection.h"
#include "game/camera/RegisterCamera.h"
#include "game/enemies/RegisterEnemies.h"
#include "game/hud/RegisterHud.h"
#include "game/level/LevelRules.h"
#include "game/level/RegisterLevel.h"
#include "game/menu/RegisterMenu.h"
#include "game/player/RegisterPlayer.h"
#include "game/services/RegisterServices.h"

namespace game {

void RegisterComponents(engine::TypeRegistry& registry) {
    // Outside the module callback, so this runs on each call, whatever the registry does with the
    // callback.
    LevelRules::Install();
    registry.RegisterModule("game", [](engine::TypeRegistry& r) {
        // One line per subsystem folder; each folder lists its own types.
        RegisterServices(r);
        RegisterPlayer(r);
        RegisterLevel(r);
        RegisterCamera(r);
        RegisterHud(r);
        RegisterEnemies(r);
        RegisterMenu(r);
    });
}

}  // namespace game
