/*
 * Registers a narrower set than RegisterLevel: nine of the same level behaviours under identical
 * names, plus one interface behaviour. Each Add pairs a class with its own name as a string.
 */
#include "game/level/RegisterMechanisms.h"

#include "engine/core/Reflection.h"
#include "game/hud/UIRatioController.h"
#include "game/level/LeafChildScript.h"
#include "game/level/LeavesController.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"
#include "game/level/ResetLever.h"
#include "game/level/RopeChildScript.h"
#include "game/level/SandTilesController.h"
#include "game/level/SpringController.h"
#include "game/level/UniversalTriggerController.h"

namespace game {

void RegisterMechanisms(engine::TypeRegistry& registry) {
    registry.Add<LeafChildScript>("LeafChildScript");
    registry.Add<LeavesController>("LeavesController");
    registry.Add<LeverController>("LeverController");
    registry.Add<MovingPlatformController>("MovingPlatformController");
    registry.Add<ResetLever>("ResetLever");
    registry.Add<RopeChildScript>("RopeChildScript");
    registry.Add<SandTilesController>("SandTilesController");
    registry.Add<SpringController>("SpringController");
    // The one entry that RegisterLevel does not have, and the only one whose header comes from
    // game/hud; a caller using RegisterLevel alone does not get it from there.
    registry.Add<UIRatioController>("UIRatioController");
    registry.Add<UniversalTriggerController>("UniversalTriggerController");
}

}  // namespace game
