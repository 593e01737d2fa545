/*
 * Checks the pass that goes through all of a game's content and returns one line per problem, so
 * an empty list means sound content. Each test writes scenes, levels, prefabs and a build list
 * into the fixture's temporary folder, makes an Engine and calls ContentCheck::Run. The tests also
 * hold the check to the same error text the game logs for a bad build list, and let a game add
 * rules of its own.
 */
#include "engine/level/ContentCheck.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/level/LevelFixtures.h"

using namespace engine;
using namespace level_test;

namespace {

// Used as a printf format, so %d must stay its one percent sign; a literal one would have to be
// doubled. The rabbit and the portal are there because the fixture's rules require their tags.
const char* kLevel = R"({"number": %d, "legend": {"#": {"tile": "grass", "top": "grass_top"}},
  "map": ["...", "###"],
  "objects": [{"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]}]})";

std::string LevelNumbered(int n) {
    // snprintf cuts off whatever does not fit, so a longer level text needs a larger buffer or it
    // turns into broken JSON.
    char buf[512];
    std::snprintf(buf, sizeof buf, kLevel, n);
    return buf;
}

TEST_F(LevelTest, ContentCheckPassesSoundContentAndNamesEveryBrokenFile) {
    // The fixture writes this prefab with a component type that is not registered, which the check
    // would report; this version replaces it.
    content.Write("prefabs/Broken.json", R"({"name": "Broken"})");  // sound after all
    content.Write("scenes/boot.json", R"({"objects": []})");
    content.Write("scenes/menu.json", R"({"objects": []})");
    content.Write("levels/level1.json", LevelNumbered(1));
    content.Write("build.json",
                  R"({"scenes": ["scenes/boot.json", "scenes/menu.json", "levels/level1.json"]})");
    {
        Engine e;
        EXPECT_EQ(ContentCheck::Run(), std::vector<std::string>{});
        std::vector<std::string> errors;
        EXPECT_EQ(ContentCheck::SceneFiles(errors).size(),
                  3u);  // the build list's files are not counted twice
    }

    // Now break one thing of each kind.
    content.Write("levels/level2.json", LevelNumbered(3));  // at build index 3: should be level 2
    // Not in the build list, so it is found only by looking through the levels folder. Its map has
    // no rabbit.
    content.Write("levels/spare.json", R"({"map": ["."]})");
    content.Write("prefabs/Bad.json", R"({"name": "Bad", "components": [{"type": "TestLever",
        "fields": {"objectToControl": "Nowhere"}}]})");
    content.Write("build.json", R"({"scenes": ["scenes/boot.json", "scenes/menu.json", "levels/level1.json",
        "levels/level2.json", "levels/gone.json"]})");
    // The files have changed since the first run, so whatever Resources kept from it is dropped
    // before they are read again.
    Resources::Clear();
    Engine e;
    std::vector<std::string> errors = ContentCheck::Run();
    // An assertion that stops the test, because the lines below index the list. The order is fixed
    // too: build list entries by index, then the unlisted level, then the prefab.
    ASSERT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
    // Level 1 sits at build index 2 under the fixture's rules, so index 3 is the place of level 2
    // (3 - 2 + 1).
    EXPECT_EQ(errors[0], content.Path("levels/level2.json") +
                             ": build index 3: the level's \"number\" is 3, its place says 2");
    EXPECT_EQ(errors[1], content.Path("levels/gone.json") + ": missing (build index 4)");
    EXPECT_EQ(errors[2], content.Path("levels/spare.json") +
                             ": line 1, column 1: no rabbit: a level needs one object tagged \"MPlayer\"");
    EXPECT_NE(errors[3].find("Nowhere"), std::string::npos) << errors[3];
}

// The content check and the game read the build list the same way and report the same line.
TEST_F(LevelTest, ABrokenBuildListIsTheSameOneLineForTheCheckAndTheGame) {
    content.Write("scenes/boot.json", R"({"objects": []})");
    const std::string file = content.Path("build.json");
    // A file name of over 300 characters passes the limit of 255 that is common on file systems.
    const std::string longName = "scenes/" + std::string(300, 's') + ".json";
    struct Case {
        std::string text, error;
        bool gameReportsIt = true;  // false: only loading the entry would show it
    } cases[] = {
        {"[\"scenes/boot.json\"]",
         file + ": wrong type: expected the build list {\"scenes\": [...]}, got array"},
        {R"({"scenes": ["scenes/boot.json"], "scenes": []})", file + ": /scenes: key given twice"},
        {R"({"scenes": "scenes/boot.json"})", file + ": /scenes: expected a list of scene files"},
        {R"({"scenes": ["scenes/boot.json", 3]})", file + ": /scenes/1: expected a scene file path"},
        {"{\"scenes\": [\n  \"scenes/boot.json\",\n]}",
         file +
             ": line 3, column 1: bad JSON: syntax error while parsing value - unexpected ']'; expected '[', "
             "'{', or a literal"},
        // A path too long for the system is a missing file, not a crash of the check.
        {R"({"scenes": [")" + longName + "\"]}", content.Path(longName) + ": missing (build index 0)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        content.Write("build.json", c.text);
        Engine e;
        LogCapture log;
        std::vector<std::string> errors = ContentCheck::Run();
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0], c.error);
        if (!c.gameReportsIt) continue;
        // A build list that cannot be read counts as no scenes at all, even where its first entry
        // was good.
        EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 0);
        // The check and the game both ask for the list, yet the line may be logged only once.
        EXPECT_EQ(log.Count(c.error), 1) << ::testing::PrintToString(log.lines().size());
    }
}

// A rule of the game's sees every scene and level that builds, and its problems join the list;
// files that fail to build never reach it.
TEST_F(LevelTest, SceneRulesSeeEveryBuiltSceneAndAddTheirProblems) {
    content.Write("prefabs/Broken.json", R"({"name": "Broken"})");
    content.Write("scenes/boot.json", R"({"objects": [{"name": "Lamp"}]})");
    content.Write("scenes/menu.json", R"({"objects": []})");
    content.Write("levels/level1.json", LevelNumbered(1));
    content.Write("levels/broken.json", R"({"map": ["."]})");
    content.Write("build.json",
                  R"({"scenes": ["scenes/boot.json", "scenes/menu.json", "levels/level1.json"]})");
    Engine e;
    std::vector<std::string> seen;
    ContentCheck::AddSceneRule(
        "lamps", [&](const std::string& file, int, const Scene& scene, std::vector<std::string>& out) {
            seen.push_back(scene.name());
            if (scene.Find("Lamp")) out.push_back(file + ": Lamp: a lamp in the daytime");
        });
    std::vector<std::string> errors = ContentCheck::Run();
    // The rule holds a reference to seen, so it has to be removed before that vector goes out of
    // scope. Left in place, it would also run in later checks.
    ContentCheck::ClearSceneRules();
    // Scenes reach the rule in build list order, and broken.json is absent because it failed to
    // build.
    EXPECT_EQ(seen, (std::vector<std::string>{"boot", "menu", "level1"}));
    ASSERT_EQ(errors.size(), 2u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], content.Path("scenes/boot.json") + ": Lamp: a lamp in the daytime");
    EXPECT_NE(errors[1].find("broken.json"), std::string::npos) << errors[1];
    // Cleared, the rules are gone.
    EXPECT_EQ(ContentCheck::Run().size(), 1u);
}

}  // namespace
