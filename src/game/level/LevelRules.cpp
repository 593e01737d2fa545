/*
 * Translates the game's level constants, tags and field names into the engine's rule structure and
 * hands it to the level loader.
 */
#include "game/level/LevelRules.h"

#include "engine/level/LevelLoader.h"
#include "engine/level/LevelReaderRules.h"

namespace game {

engine::LevelReaderRules LevelRules::ForLevelReader() {
    engine::LevelReaderRules r;
    r.maxLevelNumber = kLevelCount;
    // Starting at build index 2, the 54 levels occupy indices 2 to 55.
    r.firstLevelBuildIndex = kFirstLevelBuildIndex;
    r.maxCheckpoints = kCheckpoints;
    r.checkpointTag = "Checkpoint_{n}";
    r.checkpointField = "checkPointNumber";
    r.levelNumberField = "sceneNumber";
    r.requiredTags = {{"MPlayer", "rabbit", true}, {"Portal", "portal", false}};
    return r;
}

void LevelRules::Install() {
    engine::LevelLoader::SetRules(ForLevelReader());
}

}  // namespace game
