/*
 * Schedules the removal of its own object as soon as it is enabled, with no per-frame work.
 */
#include "game/level/FlagSparkleController.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace game {

void FlagSparkleController::OnEnable() {
    engine::Destroy(&gameObject(), 0.6f);
}

void FlagSparkleController::Reflect(engine::TypeBuilder<FlagSparkleController>&) {}

}  // namespace game
