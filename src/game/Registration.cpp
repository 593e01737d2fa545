#include "game/Registration.h"

#include "engine/core/Reflection.h"
#include "game/services/RegisterServices.h"

namespace game {

void RegisterComponents(engine::TypeRegistry& registry) {
    // Each subsystem adds its own line here, e.g. RegisterServices(registry);
    (void)registry;
    RegisterServices(registry);
}

}  // namespace game
