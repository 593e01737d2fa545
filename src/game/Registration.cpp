#include "game/Registration.h"

#include "engine/core/Reflection.h"
#include "game/level/LevelRules.h"
#include "game/level/RegisterLevel.h"
#include "game/level/RegisterMechanisms.h"
#include "game/services/RegisterServices.h"

namespace game {

void RegisterComponents(engine::TypeRegistry& registry) {
    LevelRules::Install();
    registry.RegisterModule("game", [](engine::TypeRegistry& r) {
        // One line per subsystem; services first, since level components name their types.
        RegisterServices(r);
        RegisterLevel(r);
        RegisterMechanisms(r);
    });
}

}  // namespace game
