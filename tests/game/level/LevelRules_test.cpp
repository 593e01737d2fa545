/*
 * Checks the game's own rules for level files and the numbering of levels and worlds. Level writes
 * a small level as JSON text, which the fixture's tests pass through the scene loader: one builds
 * the scene and inspects its objects, the other expects the text to be refused with a given
 * message. The fixture registers the component types before either test loads anything. The world
 * test works on plain numbers and needs no fixture.
 */
#include "game/level/LevelRules.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneLoader.h"
#include "game/Registration.h"
#include "game/level/CheckpointController.h"
#include "game/level/PortalController.h"

namespace {

// A small level of the real prefabs: `number`, a checkpoint numbered `checkpoint`, and the rabbit
// and portal unless left out.
std::string Level(const std::string& number, int checkpoint, bool rabbit = true, bool portal = true) {
    // The checkpoint is always present and comes first, so each optional object can bring its own
    // leading comma.
    std::string objects =
        R"({"prefab": "Checkpoint", "at": [4, 1], "checkpoint": )" + std::to_string(checkpoint) + "}";
    if (rabbit) objects += R"(, {"prefab": "Rabbit", "at": [1, 1]})";
    if (portal) objects += R"(, {"prefab": "Portal", "at": [8, 1]})";
    return R"({"number": )" + number + R"(, "legend": {"#": {"tile": "grass", "sprite": "grass_tile"}},
        "map": ["..........", "##########"], "objects": [)" +
           objects + "]}";
}

class GameLevelRules : public ::testing::Test {
protected:
    // This runs before each test of the fixture while the registry is global, so registering the
    // same types again must do no harm.
    void SetUp() override {
        engine::RegisterEngineComponents(engine::TypeRegistry::Global());
        game::RegisterComponents(engine::TypeRegistry::Global());
    }
    engine::Engine e;
};

}  // namespace

TEST_F(GameLevelRules, TheLevelNumberReachesThePortalAndACheckpointGetsItsTag) {
    std::string error;
    auto scene = engine::SceneLoader::BuildScene(
        *engine::SceneLoader::ReadSceneText(Level("7", 2), "level7.json", error),
        game::LevelRules::BuildIndexOf(7), error);
    ASSERT_TRUE(scene) << error;
    engine::GameObject* portal = scene->Find("Portal");
    ASSERT_TRUE(portal);
    ASSERT_TRUE(portal->GetComponent<game::PortalController>());
    EXPECT_EQ(portal->GetComponent<game::PortalController>()->sceneNumber, 7);
    engine::GameObject* checkpoint = scene->Find("Checkpoint");
    ASSERT_TRUE(checkpoint);
    // The one "checkpoint" value in the JSON must arrive in two places: as the suffix of the tag
    // and as the controller's number.
    EXPECT_EQ(checkpoint->tag(), "Checkpoint_2");
    EXPECT_EQ(checkpoint->GetComponent<game::CheckpointController>()->checkPointNumber, 2);
}

TEST_F(GameLevelRules, LevelsBreakingTheGamesRulesAreRefused) {
    struct Case {
        const char* what;
        std::string level;
        const char* problem;
    };
    // Each level breaks a single rule and is otherwise complete, so the message can only come from
    // that rule.
    const Case cases[] = {
        {"past the last level", Level("55", 1), "number must be the level's number, 1 to 54"},
        {"a fourth checkpoint", Level("3", 4), "checkpoint must be 1, 2 or 3"},
        {"no rabbit", Level("3", 1, false), "no rabbit: a level needs one object tagged \"MPlayer\""},
        {"no portal", Level("3", 1, true, false), "no portal: a level needs an object tagged \"Portal\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::SceneLoader::ReadSceneText(c.level, "bad.json", error)) << c.what;
        // A search rather than a comparison, so the loader may put more text around the message.
        EXPECT_NE(error.find(c.problem), std::string::npos) << c.what << ": " << error;
    }
}

TEST(GameWorlds, EachLevelBelongsToItsWorld) {
    using game::LevelRules;
    struct Case {
        int level, world;
    };
    // The pairs are the first and last level of each world, then three numbers outside 1 to 54
    // that give world 0. Worlds hold five or six levels (1 to 5, then 6 to 11), so the world
    // cannot be had by a plain division.
    const Case cases[] = {{1, 1},  {5, 1},  {6, 2},   {11, 2},  {12, 3}, {16, 3}, {17, 4}, {22, 4},
                          {23, 5}, {27, 5}, {28, 6},  {32, 6},  {33, 7}, {38, 7}, {39, 8}, {43, 8},
                          {44, 9}, {48, 9}, {49, 10}, {54, 10}, {0, 0},  {55, 0}, {-3, 0}};
    for (Case c : cases) EXPECT_EQ(LevelRules::WorldOf(c.level), c.world) << "level " << c.level;
    // The round trip matters because a build index is not the level number: index 1 is the menu,
    // so level 1 must map to another index.
    EXPECT_EQ(LevelRules::LevelAt(LevelRules::BuildIndexOf(1)), 1);
    EXPECT_EQ(LevelRules::LevelAt(LevelRules::BuildIndexOf(54)), 54);
    EXPECT_EQ(LevelRules::LevelAt(1), 0);   // the menu
    EXPECT_EQ(LevelRules::LevelAt(56), 0);  // past the last level
}
