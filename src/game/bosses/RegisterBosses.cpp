/*
 * Enters the boss behaviours in the type registry under names spelled like their classes.
 */
#include "game/bosses/RegisterBosses.h"

#include "engine/core/Reflection.h"
#include "game/bosses/Boss2Controller.h"
#include "game/bosses/Boss3Controller.h"
#include "game/bosses/Boss4Controller.h"
#include "game/bosses/BossController.h"
#include "game/bosses/Rainbow.h"

namespace game {

void RegisterBosses(engine::TypeRegistry& registry) {
    // The name is a string of its own, so renaming a class does not change what is registered.
    registry.Add<Boss2Controller>("Boss2Controller");
    registry.Add<Boss3Controller>("Boss3Controller");
    registry.Add<Boss4Controller>("Boss4Controller");
    registry.Add<BossController>("BossController");
    registry.Add<Rainbow>("Rainbow");
}

}  // namespace game
