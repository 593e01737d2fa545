#include "game/ContentRules.h"

#include "engine/level/ContentCheck.h"
#include "game/enemies/EnemyContentRules.h"

namespace game {

void AddContentRules() {
    engine::ContentCheck::AddSceneRule(
        "enemies", [](const std::string& file, int, const engine::Scene& scene, std::vector<std::string>& problems) {
            EnemyContentRules::Check(scene, file, problems);
        });
}

}  // namespace game
