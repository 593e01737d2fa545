#include "game/Registration.h"

#include "engine/core/Reflection.h"
#include "game/level/RegisterLevel.h"
#include "game/level/RegisterMechanisms.h"
#include "game/services/RegisterServices.h"

namespace game {

void RegisterComponents(engine::TypeRegistry& registry) {
    // Each subsystem adds its own line here, e.g. RegisterServices(registry);
    RegisterServices(registry);
    RegisterLevel(registry);
    RegisterMechanisms(registry);
}

}  // namespace game
