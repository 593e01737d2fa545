/*
 * Adds the component types of the services to the engine's type registry, each under a string
 * equal to its class name.
 */
#include "game/services/RegisterServices.h"

#include "engine/core/Reflection.h"
#include "game/services/AchivementsManager.h"
#include "game/services/GA_Init.h"
#include "game/services/LoadingSceneController.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"
#include "game/services/TempSceneController.h"
#include "game/services/ZoomingCircleController.h"

namespace game {

void RegisterServices(engine::TypeRegistry& registry) {
    // The string is independent of the C++ identifier, so renaming a class alone leaves its
    // registered name unchanged.
    registry.Add<AchivementsManager>("AchivementsManager");
    registry.Add<GA_Init>("GA_Init");
    registry.Add<LoadingSceneController>("LoadingSceneController");
    registry.Add<SavingScript>("SavingScript");
    registry.Add<SoundManager>("SoundManager");
    registry.Add<TempSceneController>("TempSceneController");
    registry.Add<ZoomingCircleController>("ZoomingCircleController");
}

}  // namespace game
