/*
 * Binds the enemy behaviour classes to text names in the type registry passed in.
 */
#include "game/enemies/RegisterEnemies.h"

#include "engine/core/Reflection.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/Enemy2LegController.h"
#include "game/enemies/Enemy3Controller.h"
#include "game/enemies/EnemyCheckers.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/SawController.h"
#include "game/enemies/barrelController.h"

namespace game {

void RegisterEnemies(engine::TypeRegistry& registry) {
    // The names are plain strings, separate from the C++ identifiers, so renaming a class does not
    // change them. Whatever looks a type up by name needs the string kept exactly as written.
    registry.Add<BarrelsInstantiate>("BarrelsInstantiate");
    registry.Add<Enemy2LegController>("Enemy2LegController");
    registry.Add<Enemy3Controller>("Enemy3Controller");
    registry.Add<EnemyCheckers>("EnemyCheckers");
    registry.Add<EnemyController>("EnemyController");
    registry.Add<SawController>("SawController");
    registry.Add<barrelController>("barrelController");
}

}  // namespace game
