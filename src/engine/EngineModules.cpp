/*
 * Passes the caller's registry to the six module registration functions one after another, core
 * first and level files last, while holding no state and registering nothing itself.
 */
#include "engine/EngineModules.h"

#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/core/CoreModule.h"
#include "engine/level/LevelModule.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/ui/UIModule.h"

namespace engine {

void RegisterEngineComponents(TypeRegistry& registry) {
    RegisterCoreModule(registry);
    RegisterPhysicsModule(registry);
    RegisterAnimationModule(registry);
    RegisterAudioModule(registry);
    RegisterUIModule(registry);
    RegisterLevelModule(registry);
}

}  // namespace engine
