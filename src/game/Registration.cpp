#include "game/Registration.h"

#include "engine/core/Reflection.h"
#include "game/level/RegisterLevel.h"
#include "game/level/RegisterMechanisms.h"
#include "game/menu/RegisterMenu.h"
#include "game/services/RegisterServices.h"

namespace game {

void RegisterComponents(engine::TypeRegistry& registry) {
    // One line per subsystem; services first, since level components name their types.
    RegisterServices(registry);
    RegisterLevel(registry);
    RegisterMechanisms(registry);
    RegisterMenu(registry);
}

}  // namespace game
