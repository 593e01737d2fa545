#include "game/Registration.h"

#include "engine/core/Reflection.h"
#include "game/enemies/RegisterEnemies.h"
#include "game/level/RegisterLevel.h"
#include "game/level/RegisterMechanisms.h"
#include "game/services/RegisterServices.h"

namespace game {

void RegisterComponents(engine::TypeRegistry& registry) {
    // One line per subsystem; services first, since level components name their types.
    RegisterServices(registry);
    RegisterLevel(registry);
    RegisterMechanisms(registry);
    RegisterEnemies(registry);
}

}  // namespace game
