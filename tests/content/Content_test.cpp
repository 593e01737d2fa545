#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/level/ContentCheck.h"
#include "game/ContentRules.h"
#include "game/Registration.h"

// Every scene, level and prefab of the real content folder loads and keeps the game's rules.
TEST(Content, EverySceneLevelAndPrefabLoads) {
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    engine::RegisterEngineComponents(registry);
    game::RegisterComponents(registry);
    engine::Engine engine;
    game::AddContentRules();
    std::vector<std::string> errors = engine::ContentCheck::Run();
    engine::ContentCheck::ClearSceneRules();
    std::string all;
    for (const std::string& e : errors) all += e + "\n";
    EXPECT_TRUE(errors.empty()) << all;
    std::vector<std::string> ignored;
    EXPECT_GE(engine::ContentCheck::SceneFiles(ignored).size(), 2u);  // boot and menu at least
}
