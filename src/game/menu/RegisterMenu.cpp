/*
 * Adds the menu's component types to the registry it is given, each under a string equal to its
 * class name. MapCheck::RunMenuScene relies on this having run, since it builds a scene out of
 * such components. MapCheck itself is no component and so is not in the list.
 */
#include "game/menu/RegisterMenu.h"

#include "engine/core/Reflection.h"
#include "game/menu/AchievementsList.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/MainMenu.h"
#include "game/menu/MapBestTime.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/SelectLevel.h"
#include "game/menu/SettingsUI.h"
#include "game/menu/StageCounter.h"
#include "game/menu/WorldSign.h"

namespace game {

void RegisterMenu(engine::TypeRegistry& registry) {
    // Alphabetical.
    registry.Add<AchievementsList>("AchievementsList");
    registry.Add<LevelSelectController>("LevelSelectController");
    registry.Add<MainMenu>("MainMenu");
    registry.Add<MapBestTime>("MapBestTime");
    registry.Add<PlayerLvlSelectController>("PlayerLvlSelectController");
    registry.Add<ScrollRectScript>("ScrollRectScript");
    registry.Add<SelectLevel>("SelectLevel");
    registry.Add<SettingsUI>("SettingsUI");
    registry.Add<StageCounter>("StageCounter");
    registry.Add<WorldSign>("WorldSign");
}

}  // namespace game
