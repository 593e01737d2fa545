/*
 * Binds the level behaviour classes to the string names the registry is given for them.
 * RegisterLevel makes one Add call per class, in alphabetical order, and keeps no state of its
 * own.
 */
#include "game/level/RegisterLevel.h"

#include "engine/core/Reflection.h"
#include "game/level/CarrotController.h"
#include "game/level/CheckpointController.h"
#include "game/level/CircleRotation.h"
#include "game/level/FlagSparkleController.h"
#include "game/level/KeyController.h"
#include "game/level/LeafChildScript.h"
#include "game/level/LeavesController.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"
#include "game/level/ParticleController.h"
#include "game/level/PortalController.h"
#include "game/level/ResetLever.h"
#include "game/level/RopeChildScript.h"
#include "game/level/RunGhost.h"
#include "game/level/RunRecorder.h"
#include "game/level/SandTilesController.h"
#include "game/level/SpringController.h"
#include "game/level/TutorialSign.h"
#include "game/level/UniversalTriggerController.h"

namespace game {

void RegisterLevel(engine::TypeRegistry& registry) {
    // The name is a plain string that the compiler does not compare with the type, so renaming a
    // class leaves it unchanged and a typo still builds. A new level behaviour needs both its
    // header above and a line here.
    registry.Add<CarrotController>("CarrotController");
    registry.Add<CheckpointController>("CheckpointController");
    registry.Add<CircleRotation>("CircleRotation");
    registry.Add<FlagSparkleController>("FlagSparkleController");
    registry.Add<KeyController>("KeyController");
    // This type and eight others in the list are also added by RegisterMechanisms under the same
    // strings, so a changed name has to be changed in both. The abstract base PushedChildScript
    // has no entry; LeafChildScript's own Reflect exposes the inherited `force`.
    registry.Add<LeafChildScript>("LeafChildScript");
    registry.Add<LeavesController>("LeavesController");
    registry.Add<LeverController>("LeverController");
    registry.Add<MovingPlatformController>("MovingPlatformController");
    registry.Add<ParticleController>("ParticleController");
    registry.Add<PortalController>("PortalController");
    registry.Add<ResetLever>("ResetLever");
    registry.Add<RopeChildScript>("RopeChildScript");
    registry.Add<RunGhost>("RunGhost");
    registry.Add<RunRecorder>("RunRecorder");
    registry.Add<SandTilesController>("SandTilesController");
    registry.Add<SpringController>("SpringController");
    registry.Add<TutorialSign>("TutorialSign");
    registry.Add<UniversalTriggerController>("UniversalTriggerController");
}

}  // namespace game
