#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/Registration.h"
#include "game/menu/MapCheck.h"

// The menu scene's map: a flag for every level at its waypoint, a stage counter per world, ten
// rest positions and ten medals (what contentcheck reports too).
TEST(MenuMap, TheMenuScenesMapMatchesTheWorldTable) {
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    engine::RegisterEngineComponents(registry);
    game::RegisterComponents(registry);
    engine::Engine engine;
    std::string all;
    for (const std::string& p : game::MapCheck::RunMenuScene()) all += p + "\n";
    EXPECT_EQ(all, "");
}
