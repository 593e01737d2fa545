/*
 * Adds the two interface behaviours to the type registry under their text names.
 */
#include "game/hud/RegisterHud.h"

#include "engine/core/Reflection.h"
#include "game/hud/UI.h"
#include "game/hud/UIRatioController.h"

namespace game {

void RegisterHud(engine::TypeRegistry& registry) {
    registry.Add<UI>("UI");
    registry.Add<UIRatioController>("UIRatioController");
}

}  // namespace game
