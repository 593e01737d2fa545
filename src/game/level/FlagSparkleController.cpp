#include "game/level/FlagSparkleController.h"

#include "engine/core/Engine.h"

namespace game {

void FlagSparkleController::OnEnable() {
    engine::Destroy(&gameObject(), 0.6f);
}

}  // namespace game
