/*
 * Hands the engine's content check three scene rules, each of which appends what it finds to the
 * shared list of problems.
 */
#include "game/ContentRules.h"

#include "engine/level/ContentCheck.h"
#include "game/enemies/EnemyContentRules.h"
#include "game/level/LevelContentRules.h"
#include "game/menu/MapCheck.h"

namespace game {

void AddContentRules() {
    engine::ContentCheck::AddSceneRule("hazards in sight", &LevelContentRules::HazardsInSight);
    // Wrapped in a lambda because Check takes the scene first and is not given the build index.
    engine::ContentCheck::AddSceneRule(
        "enemies", [](const std::string& file, int, const engine::Scene& scene, std::vector<std::string>& problems) {
            EnemyContentRules::Check(scene, file, problems);
        });
    // The menu scene's world map against the world table (the menu stands at build index 1).
    engine::ContentCheck::AddSceneRule(
        "world map", [](const std::string& file, int buildIndex, const engine::Scene& scene,
                        std::vector<std::string>& problems) {
            if (buildIndex != 1) return;
            // Run is given only the scene, so the file name is put in front here.
            for (std::string& p : MapCheck::Run(scene)) problems.push_back(file + ": " + p);
        });
}

}  // namespace game
