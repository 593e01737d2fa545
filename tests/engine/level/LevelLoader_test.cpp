/*
 * Follows a level from its JSON text to a playable scene: the text is read into SceneData, with a
 * fault reported as one message that gives line and column, and the data is then built into
 * objects while an Engine is alive. One sound level goes through the scene manager twice, at once
 * and in the background, and meets the same expectations both times. Two tables of broken levels
 * pin messages and positions, and the remaining tests cover a moved origin, another tile size, a
 * fault that shows only on building, and pictures for open sides. Cells are 18 units wide unless a
 * level sets tileSize.
 */
#include "engine/level/LevelLoader.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "engine/level/LevelFixtures.h"
#include "engine/physics/BoxCollider2D.h"

using namespace engine;
using namespace level_test;

namespace {

// A small level using every kind of entry: tiles with top and fill pictures, a legend prefab,
// placed prefabs by cell and by position, fields, links, a trigger's call list, a checkpoint and
// a level number that reaches the portal.
const char* kGoodLevel = R"({
  // comments are allowed
  "number": 3,
  "legend": {
    "#": {"tile": "grass", "top": "grass_top", "fill": "dirt"},
    "C": {"prefab": "Carrot", "offset": [0, 2]}
  },
  "map": [
    "..........",
    "..C..C....",
    "......##..",
    "##########",
    "##########"
  ],
  "objects": [
    {"prefab": "Rabbit", "at": [1, 2]},
    {"prefab": "Portal", "at": [9, 2]},
    {"prefab": "Platform", "name": "Platform1", "pos": [100, 80], "fields": {"distance": 36}},
    {"prefab": "Lever", "name": "Lever1", "at": [4, 2], "fields": {"leverState": true},
     "links": {"objectToControl": "Platform1"}},
    {"prefab": "Trigger", "name": "Zone", "at": [5, 2],
     "links": {"methods": [{"target": "Platform1", "call": "TestPlatform.Move"}]}},
    {"prefab": "Checkpoint", "name": "Check", "at": [3, 2], "checkpoint": 2,
     "overrides": {"TestCheckpoint": {"spawnSide": -1}}}
  ]
})";

// Drops z so that a position compares with the x, y pair worked out from map cells. The
// comparisons are exact, which works because the numbers used here are whole or end in .5 and a
// float holds those without rounding.
Vec2 Pos(const GameObject* g) {
    Vec3 p = g->transform().position();
    return {p.x, p.y};
}

// Returns void because ASSERT macros leave the enclosing function with a plain return. A failed
// ASSERT ends only this function and not the calling test, so both callers make it their last
// step. It also invokes the trigger, which changes the platform's count, so a scene can go through
// it only once.
void ExpectGoodLevel(const Scene& scene) {
    GameObject* terrain = scene.Find("Terrain");
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->tag(), "Floor");
    std::vector<BoxCollider2D*> boxes;
    terrain->GetComponents(boxes);
    ASSERT_EQ(boxes.size(), 2u);  // the two-row floor and the step on it
    // The step is in columns 6 and 7 of the third map line. With five lines and cells of 18 it
    // spans x 108 to 144 and y 36 to 54, so its centre is 126, 45. The floor fills the two lines
    // below, 180 wide and 36 high, centred on 90, 18.
    EXPECT_EQ(boxes[0]->offset, Vec2(126, 45));
    EXPECT_EQ(boxes[0]->size, Vec2(36, 18));
    EXPECT_EQ(boxes[1]->offset, Vec2(90, 18));
    EXPECT_EQ(boxes[1]->size, Vec2(180, 36));

    GameObject* tiles = scene.Find("Tiles");
    ASSERT_TRUE(tiles);
    // On the fourth map line, the six cells left of the step and the 40 beyond the side make 46
    // cells, 46 * 18 = 828 wide from -720 to 108, centred on -306. To the right, 2 + 40 = 42 cells
    // make 756, centred on 522. The two cells under the step are covered, so they take the fill
    // picture instead of the top one.
    std::vector<std::string> runs;
    // The order of the children is checked too: runs come map line by map line from the top, and
    // from left to right within a line. The same pictures created in another order would fail the
    // comparison.
    for (Transform* t : tiles->transform().children()) {
        auto* sr = t->gameObject().GetComponent<SpriteRenderer>();
        ASSERT_TRUE(sr && sr->sprite);
        EXPECT_EQ(sr->drawMode, SpriteRenderer::DrawMode::Tiled);
        Vec3 p = t->position();
        // Name, size and centre go into one string so that a failed comparison prints readable
        // runs. The casts drop fractions, which the expected values do not have.
        runs.push_back(sr->sprite->name + " " + std::to_string(static_cast<int>(sr->size.x)) + "x" +
                       std::to_string(static_cast<int>(sr->size.y)) + " at " +
                       std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    }
    // Runs of each map line, the ground going on 40 cells beyond the map's sides, then the earth
    // drawn on 40 lines under the bottom line.
    EXPECT_EQ(runs, (std::vector<std::string>{"grass_top 36x18 at 126,45", "grass_top 828x18 at -306,27",
                                              "dirt 36x18 at 126,27", "grass_top 756x18 at 522,27",
                                              "dirt 1620x18 at 90,9", "dirt 1620x720 at 90,-360"}));

    GameObject* rabbit = scene.Find("Rabbit");
    ASSERT_TRUE(rabbit);
    // Cell [1, 2] has its centre at 1.5 * 18 = 27 and 2.5 * 18 = 45. The row in "at" counts up
    // from 0 at the bottom of the map, whereas the map lines named in error messages count down
    // from 1 at the top.
    EXPECT_EQ(Pos(rabbit), Vec2(27, 45));
    EXPECT_EQ(rabbit->tag(), "MPlayer");

    GameObject* platform = scene.Find("Platform1");
    ASSERT_TRUE(platform);
    // A "pos" entry is taken in world units, without the half cell that "at" adds to reach a
    // cell's centre.
    EXPECT_EQ(Pos(platform), Vec2(100, 80));
    EXPECT_EQ(platform->GetComponent<TestPlatform>()->distance, 36);

    auto* lever = scene.Find("Lever1")->GetComponent<TestLever>();
    EXPECT_TRUE(lever->leverState);
    // The link is written as a name in the level. Comparing pointers shows that it was resolved to
    // the very object built in this scene.
    EXPECT_EQ(lever->objectToControl.get(), platform);

    auto* trigger = scene.Find("Zone")->GetComponent<TestTrigger>();
    ASSERT_EQ(trigger->methods.calls.size(), 1u);
    // Running the list proves that "TestPlatform.Move" was bound to the named target: the count on
    // that platform goes from 0 to 1.
    trigger->methods.Invoke();
    EXPECT_EQ(platform->GetComponent<TestPlatform>()->moves, 1);

    GameObject* check = scene.Find("Check");
    // The single entry "checkpoint": 2 has two effects, the tag and the component's number. The
    // spawn side comes separately from "overrides", where the key names the component that holds
    // the field.
    EXPECT_EQ(check->tag(), "Checkpoint_2");
    EXPECT_EQ(check->GetComponent<TestCheckpoint>()->checkPointNumber, 2);
    EXPECT_EQ(check->GetComponent<TestCheckpoint>()->spawnSide, -1);

    // The portal's number comes from the level's "number" entry and not from its place in the
    // build list, which is 1 in both tests that call this.
    EXPECT_EQ(scene.Find("Portal")->GetComponent<TestPortal>()->sceneNumber, 3);

    std::vector<Vec2> carrots;
    // The carrots come from the legend without names of their own, so they share the prefab's name
    // and have to be gathered by a walk over the objects. They are in columns 2 and 5 of row 3
    // from the bottom: x is 2.5 * 18 = 45 and 5.5 * 18 = 99, and y is 3.5 * 18 = 63 plus the
    // legend's offset of 2.
    for (const auto& o : scene.objects())
        if (o->name() == "Carrot") carrots.push_back(Pos(o.get()));
    EXPECT_EQ(carrots, (std::vector<Vec2>{{45, 65}, {99, 65}}));  // cell centres + offset
}

// Build indices follow the order of the "scenes" list from 0, so the level is 1 and the boot scene
// only takes up index 0. The files are written before the Engine is made and the load is asked
// for. The scene's name is the file's name without folder and extension.
TEST_F(LevelTest, AGoodLevelLoadsThroughTheSceneManagerByBuildIndex) {
    content.Write("scenes/boot.json", R"({"objects": []})");
    content.Write("levels/level3.json", kGoodLevel);
    content.Write("build.json", R"({"scenes": ["scenes/boot.json", "levels/level3.json"]})");
    Engine e;
    e.GetSystem<SceneManager>();
    ASSERT_TRUE(SceneManager::LoadScene(1)) << SceneManager::lastError();
    Scene& scene = SceneManager::GetActiveScene();
    EXPECT_EQ(scene.buildIndex(), 1);
    EXPECT_EQ(scene.name(), "level3");
    ExpectGoodLevel(scene);
}

TEST_F(LevelTest, AGoodLevelLoadsInTheBackgroundToo) {
    content.Write("scenes/boot.json", R"({"objects": []})");
    content.Write("levels/level3.json", kGoodLevel);
    content.Write("build.json", R"({"scenes": ["scenes/boot.json", "levels/level3.json"]})");
    Engine e;
    e.GetSystem<SceneManager>();
    // Set before the load is requested, because the test runs a single frame and then demands that
    // the operation is done.
    SceneManager::SetDeterministicLoads(true);
    auto op = SceneManager::LoadSceneAsync(1);
    // Checked first since the operation is dereferenced after the frame.
    ASSERT_TRUE(op);
    e.RunFrame(kFixedDeltaTime);
    ASSERT_TRUE(op->isDone()) << SceneManager::lastError();
    ExpectGoodLevel(SceneManager::GetActiveScene());
}

// ---- malformed levels -----------------------------------------------------------------------------

// A level around `objects` and `map` lines that is otherwise sound.
std::string Level(const std::string& map, const std::string& objects = R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]})",
                  const std::string& extra = "") {
    return "{\n  \"legend\": {\"#\": {\"tile\": \"grass\"}, \"C\": {\"prefab\": \"Carrot\"}},\n" + extra +
           "  \"map\": [\n" + map + "\n  ],\n  \"objects\": [\n    " + objects + "\n  ]\n}";
}

// One broken level with the message it must give. The text should hold a single fault, since
// reading reports just one message and a second fault could hide the one being tested.
struct BadLevel {
    // Labels a failed case in the output. In the first table the label "JSON syntax" also selects
    // a looser comparison.
    const char* what;
    std::string text;
    std::string error;  // after "bad.json: "
};

// No Engine is made here and nothing is built, so these faults have to be found from the level
// text and the prefab files alone.
TEST_F(LevelTest, AMalformedLevelFailsWithOneMessageNamingLineColumnAndProblem) {
    // The four spaces inside the raw string put both opening quotes at column 5, so the first map
    // character is at column 6. Row 0 is the ground, and the cells [0, 1] and [2, 1] used for the
    // rabbit and the portal are the open ones above it.
    const std::string okMap = R"(    "...",
    "###")";
    // A sound pair for the cases whose fault lies in the `extra` text, so that no complaint about
    // a missing rabbit or portal gets in the way.
    const std::string kRabbitAndPortal =
        R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]})";
    // Common file systems allow 255 bytes for one file name, so with 300 characters the lookup of
    // the prefab file can fail with a system error and not just find nothing.
    const std::string kLongName(300, 'p');
    const BadLevel cases[] = {
        {"JSON syntax", "{\n  \"map\": [\"#\",]\n}", "line 2, column 15: bad JSON: "},
        {"unknown legend character", Level(R"(    "...",
    "#x#")"),
         "line 5, column 7: map line 2, column 2: unknown legend character 'x'"},
        {"ragged row", Level(R"(    "...",
    "####")"),
         "line 5, column 9: map line 2, column 4: map line 2 is 4 characters long, the first is 3 (every map "
         "line "
         "must be equally long; pad with '.')"},
        {"unknown prefab in the legend", R"({
  "legend": {"S": {"prefab": "Spikes"}},
  "map": ["S"]
})",
         "line 2, column 30: unknown prefab 'Spikes' (no file prefabs/Spikes.json)"},
        {"unknown prefab placed", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]}, {"prefab": "Saw", "at": [1, 1]})"),
         "line 9, column 52: unknown prefab 'Saw' (no file prefabs/Saw.json)"},
        {"broken prefab", Level(okMap, R"({"prefab": "Broken", "at": [0, 1]})"),
         "line 8, column 16: bad prefab 'Broken': " + content.Path("prefabs/Broken.json") +
             ": /components/0/type: unknown component 'NoSuchThing'"},
        {"unknown field", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]}, {"prefab": "Lever", "at": [1, 1], "fields": {"speed": 2}})"),
         "line 9, column 95: prefab 'Lever' has no field 'speed' on its root (its components: TestLever)"},
        {"bad field value", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]}, {"prefab": "Lever", "at": [1, 1], "fields": {"leverState": 2}})"),
         "line 9, column 100: wrong type: expected bool, got number"},
        {"bad override component", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1], "overrides": {"Gate/Wheel": {"x": 1}}})"),
         "line 9, column 68: unknown component 'Wheel'"},
        {"link given as a field", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]}, {"prefab": "Lever", "at": [1, 1], "fields": {"objectToControl": "Rabbit"}})"),
         "line 9, column 105: 'objectToControl' is a object reference: put it under \"links\""},
        {"dangling link", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]}, {"prefab": "Lever", "at": [1, 1], "links": {"objectToControl": "Platform9"}})"),
         "line 9, column 104: dangling link: no object named 'Platform9' in this level"},
        {"dangling call target", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]},
    {"prefab": "Trigger", "at": [1, 1], "links": {"methods": [{"target": "Boss", "call": "TestPlatform.Move"}]}})"),
         "line 10, column 74: dangling link: no object named 'Boss' in this level"},
        {"ambiguous link", Level("    \"CC.\",\n    \"###\"", R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]}, {"prefab": "Lever", "at": [1, 1], "links": {"objectToControl": "Carrot"}})"),
         "line 9, column 104: link 'Carrot' is ambiguous: 2 objects carry that name (give the target a "
         "\"name\")"},
        {"no rabbit", Level(okMap, R"({"prefab": "Portal", "at": [2, 1]})"),
         "line 1, column 1: no rabbit: a level needs one object tagged \"MPlayer\""},
        {"two rabbits",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Rabbit", "at": [1, 1]},
    {"prefab": "Portal", "at": [2, 1]})"),
         "line 1, column 1: 2 rabbits: a level needs exactly one object tagged \"MPlayer\""},
        {"no portal", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]})"),
         "line 1, column 1: no portal: a level needs an object tagged \"Portal\""},
        {"checkpoint twice",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]},
    {"prefab": "Checkpoint", "at": [1, 1], "checkpoint": 1}, {"prefab": "Checkpoint", "at": [1, 1], "checkpoint": 1})"),
         "line 9, column 115: checkpoint 1 is placed twice"},
        {"checkpoint out of range",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]},
    {"prefab": "Checkpoint", "at": [1, 1], "checkpoint": 4})"),
         "line 9, column 58: checkpoint must be 1, 2 or 3"},
        {"checkpoint on a prefab without a number",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]},
    {"prefab": "Lever", "at": [1, 1], "checkpoint": 1})"),
         "line 9, column 53: prefab 'Lever' has no checkPointNumber field: \"checkpoint\" needs a checkpoint "
         "prefab"},
        {"no position", Level(okMap, R"({"prefab": "Rabbit"})"),
         "line 8, column 5: placed object without a position (\"at\": [column, row] or \"pos\": [x, y])"},
        {"same name twice",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]},
    {"prefab": "Lever", "name": "L", "at": [1, 1]}, {"prefab": "Lever", "name": "L", "at": [1, 1]})"),
         "line 9, column 81: two objects are named 'L'"},
        {"level number out of range",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]})",
               "  \"number\": 55,\n"),
         "line 3, column 13: number must be the level's number, 1 to 54"},
        {"unknown top-level key",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]})",
               "  \"music\": 1,\n"),
         "line 3, column 12: unknown key 'music' in a level (expected number, tileSize, origin, base, "
         "legend, map, "
         "objects)"},
        {"legend key too long", R"({"legend": {"##": {"tile": "grass"}}, "map": ["#"]})",
         "line 1, column 19: legend key '##' must be one printable ASCII character"},
        {"'.' given a meaning", R"({"legend": {".": {"tile": "grass"}}, "map": ["#"]})",
         "line 1, column 18: '.' is always empty and cannot be given a meaning"},
        // A name longer than the system allows in a path is a missing prefab, never a crash.
        {"placed prefab name too long for a path", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1]}, {"prefab": ")" + kLongName + R"(", "at": [1, 1]})"),
         "line 9, column 52: unknown prefab '" + kLongName + "' (no file prefabs/" + kLongName + ".json)"},
        {"base prefab name too long for a path",
         Level(okMap, kRabbitAndPortal, "  \"base\": [\"" + kLongName + "\"],\n"),
         "line 3, column 12: unknown prefab '" + kLongName + "' (no file prefabs/" + kLongName + ".json)"},
        {"tile size beyond a float", Level(okMap, kRabbitAndPortal, "  \"tileSize\": 1e39,\n"),
         "line 3, column 15: tileSize must be 2 to 1000 world units (the width of a map cell)"},
        {"offset beyond a float", Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1], "offset": [1e39, 0]},
    {"prefab": "Portal", "at": [2, 1]})"),
         "line 8, column 51: number 1e+39 out of range: expected -1000000 to 1000000"},
        {"sorting order beyond an int",
         R"({"legend": {"#": {"tile": "grass", "sortingOrder": 4294967296}}, "map": ["#"]})",
         "line 1, column 52: number 4294967296 out of range: expected -2147483648 to 2147483647"},
    };
    // The loop uses EXPECT and not ASSERT, so one failing case does not keep the later ones from
    // running.
    for (const BadLevel& c : cases) {
        std::string error;
        std::unique_ptr<SceneData> data = SceneLoader::ReadSceneText(c.text, "bad.json", error);
        EXPECT_FALSE(data) << c.what;
        // Only the start is compared for this case, because the wording after "bad JSON: " is left
        // open; rfind with position 0 matches at the very beginning or not at all. The label is
        // made a std::string since comparing two char pointers would compare addresses.
        if (std::string(c.what) == "JSON syntax")
            EXPECT_EQ(error.rfind("bad.json: " + c.error, 0), 0u) << c.what << "\n" << error;
        else
            EXPECT_EQ(error, "bad.json: " + c.error) << c.what;
    }
}

// Numbers a level gives that the physics cannot hold: each loaded before, and ended in a Box2D
// assert or a NaN rabbit once the level ran.
TEST_F(LevelTest, NumbersThePhysicsCannotHoldAreRefusedWhereTheyAreWritten) {
    const std::string okMap = R"(    "...",
    "###")";
    // Adds keys to the rabbit's entry right after its "at" array, so the argument must begin with
    // a comma. The array ends at column 37, which puts the value of an added "rotation" at 52.
    auto placed = [&](const std::string& rabbitKeys) {
        return Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1])" + rabbitKeys + R"(},
    {"prefab": "Portal", "at": [2, 1]})");
    };
    // The limit is the size of the world and not just the range of a float: 1e39 is too large for
    // a float, while 3.4e38 and 1e20 fit one and are refused all the same. Sizes and friction also
    // have a lower bound of 0. The last cases break the limit only by a sum or product: 1001 cells
    // of 1000 units reach 1001000, and an origin at 999990 plus three cells of 18 reaches 1000044.
    const BadLevel cases[] = {
        {"rotation past a float", placed(R"(, "rotation": 1e39)"),
         "line 8, column 52: number 1e+39 out of range: expected -1000000 to 1000000"},
        {"negative rotation past a float", placed(R"(, "rotation": -1e39)"),
         "line 8, column 52: number -1e+39 out of range: expected -1000000 to 1000000"},
        {"rotation far past a float", placed(R"(, "rotation": 1e300)"),
         "line 8, column 52: number 1e+300 out of range: expected -1000000 to 1000000"},
        {"position past a float", Level(okMap, R"({"prefab": "Rabbit", "pos": [1e39, 0]},
    {"prefab": "Portal", "at": [2, 1]})"),
         "line 8, column 34: number 1e+39 out of range: expected -1000000 to 1000000"},
        {"map cell past the world", Level(okMap, R"({"prefab": "Rabbit", "at": [100000000000, 1]},
    {"prefab": "Portal", "at": [2, 1]})"),
         "line 8, column 32: map cell [100000000000, 1] lies beyond the 1000000 world units the physics can "
         "hold"},
        {"offset past the world", placed(R"(, "offset": [3.4e38, 0])"),
         "line 8, column 51: number 3.4e+38 out of range: expected -1000000 to 1000000"},
        {"scale past the world", placed(R"(, "scale": [1e20, 1e20])"),
         "line 8, column 50: number 1e+20 out of range: expected -1000000 to 1000000"},
        {"collider size past the world",
         placed(R"(, "overrides": {"BoxCollider2D": {"size": [3.4e38, 3.4e38]}})"),
         "line 8, column 81: number 3.4e+38 out of range: expected 0 to 1000000"},
        {"negative friction", placed(R"(, "overrides": {"BoxCollider2D": {"friction": -1}})"),
         "line 8, column 84: number -1 out of range: expected 0 to 1000000"},
        {"legend offset past the world",
         R"({"legend": {"#": {"tile": "grass"}, "C": {"prefab": "Carrot", "offset": [0, -1e7]}},
  "map": ["..C", "###"],
  "objects": [{"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]}]})",
         "line 1, column 77: number -10000000 out of range: expected -1000000 to 1000000"},
        {"tile size too small",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]})",
               "  \"tileSize\": 0.001,\n"),
         "line 3, column 15: tileSize must be 2 to 1000 world units (the width of a map cell)"},
        {"tile size past the world",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]})",
               "  \"tileSize\": 3.4e38,\n"),
         "line 3, column 15: tileSize must be 2 to 1000 world units (the width of a map cell)"},
        {"map past the world",
         Level("    \"" + std::string(1001, '.') + "\",\n    \"" + std::string(1001, '#') + "\"",
               R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]})",
               "  \"tileSize\": 1000,\n"),
         "line 4, column 10: the map is 1001 by 2 cells of 1000 world units: it reaches beyond the 1000000 "
         "world units the physics can hold"},
        {"origin past the world",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]})",
               "  \"origin\": [999990, -50],\n"),
         "line 3, column 13: a map at origin [999990, -50] reaches beyond the 1000000 world units the "
         "physics "
         "can hold"},
        {"origin not a point",
         Level(okMap, R"({"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "at": [2, 1]})",
               "  \"origin\": 12,\n"),
         "line 3, column 13: wrong type: expected [x, y], got number"},
    };
    for (const BadLevel& c : cases) {
        std::string error;
        std::unique_ptr<SceneData> data = SceneLoader::ReadSceneText(c.text, "bad.json", error);
        EXPECT_FALSE(data) << c.what;
        EXPECT_EQ(error, "bad.json: " + c.error) << c.what;
    }
}

// A level whose map stands elsewhere than at the world's origin (an arena that the camera frames
// from a fixed viewpoint left of or below 0, 0): cells, positions, terrain, tiles and the base all
// move with it, so the level reads exactly as it would at 0, 0.
TEST_F(LevelTest, AnOriginMovesTheWholeLevelWithItsMap) {
    std::string text = kGoodLevel;
    // The 12 is the length of the text being replaced, comma included. If that entry in the shared
    // level is reworded, find returns npos and replace throws std::out_of_range, so the two must
    // change together.
    text.replace(text.find("\"number\": 3,"), 12, "\"number\": 3, \"origin\": [-1200, 400.5],");
    std::string error;
    std::unique_ptr<SceneData> data = SceneLoader::ReadSceneText(text, "moved.json", error);
    ASSERT_TRUE(data) << error;
    // Reading above needs no Engine, but building creates game objects, so the Engine is made
    // first. Declared before the scene, it is also destroyed after it.
    Engine e;
    std::unique_ptr<Scene> scene = SceneLoader::BuildScene(*data, -1, error);
    ASSERT_TRUE(scene) << error;
    // A negative x and a fractional y show that neither the sign nor the half unit is lost on the
    // way; both numbers are exact in a float.
    const Vec2 o{-1200, 400.5f};
    EXPECT_EQ(Pos(scene->Find("Terrain")), o);
    // The collider keeps the offset it has in the level at 0, 0. The terrain moves through its
    // object's position alone, and an origin added to the offset as well would count twice.
    EXPECT_EQ(scene->Find("Terrain")->GetComponent<BoxCollider2D>()->offset, Vec2(126, 45));
    EXPECT_EQ(Pos(scene->Find("Tiles")), o);
    EXPECT_EQ(Pos(scene->Find("Rabbit")), o + Vec2(27, 45));
    EXPECT_EQ(Pos(scene->Find("Platform1")), o + Vec2(100, 80));  // "pos" moves too
    std::vector<Vec2> carrots;
    for (const auto& c : scene->objects())
        if (c->name() == "Carrot") carrots.push_back(Pos(c.get()));
    EXPECT_EQ(carrots, (std::vector<Vec2>{o + Vec2(45, 65), o + Vec2(99, 65)}));
}

TEST_F(LevelTest, ProblemsFoundWhileBuildingNameTheLevelLine) {
    // A child that the prefab does not have is only known once the prefab is built.
    std::string text = Level(R"(    "...",
    "###")",
                             R"({"prefab": "Rabbit", "at": [0, 1]},
    {"prefab": "Portal", "at": [2, 1], "overrides": {"Door/TestPortal": {"sceneNumber": 2}}})");
    // This test needs a real file because LoadScene reads and builds in one call. The message then
    // starts with the file's full path in place of the short name given to ReadSceneText.
    content.Write("levels/bad.json", text);
    std::string error;
    EXPECT_FALSE(SceneLoader::LoadScene(content.Path("levels/bad.json"), 2, error));
    EXPECT_EQ(
        error,
        content.Path("levels/bad.json") +
            ": line 9, column 73: /objects/1/overrides/Door~1TestPortal: prefab 'Portal' has no TestPortal "
            "at 'Door'");
}

TEST_F(LevelTest, TileSizeScalesCellsAndTerrain) {
    // The last map line has four solid tiles whose "collider" is a tag of its own, and the line
    // above ends in two tiles with the collider turned off. Neither kind yields "Floor" terrain.
    std::string text = R"({"tileSize": 10, "legend": {"#": {"tile": "rock", "collider": "Obstacle"},
        "=": {"tile": "deco", "collider": false, "sprite": "dirt"}},
      "map": ["..==", "####"],
      "objects": [{"prefab": "Rabbit", "at": [0, 1]}, {"prefab": "Portal", "pos": [5, 5]}]})";
    std::string error;
    std::unique_ptr<SceneData> data = SceneLoader::ReadSceneText(text, "size.json", error);
    ASSERT_TRUE(data) << error;
    Engine e;
    std::unique_ptr<Scene> scene = SceneLoader::BuildScene(*data, -1, error);
    ASSERT_TRUE(scene) << error;
    EXPECT_FALSE(scene->Find("Terrain"));  // no "Floor" tiles
    // Terrain with a tag other than "Floor" gets its own object, with the tag added to the name.
    GameObject* rocks = scene->Find("Terrain Obstacle");
    ASSERT_TRUE(rocks);
    EXPECT_EQ(rocks->tag(), "Obstacle");
    auto* box = rocks->GetComponent<BoxCollider2D>();
    // Four cells of 10 make a box 40 wide and 10 high, centred on 20, 5.
    EXPECT_EQ(box->offset, Vec2(20, 5));
    EXPECT_EQ(box->size, Vec2(40, 10));
    // Cell [0, 1] of this two-line map is centred on 0.5 * 10 and 1.5 * 10. A y of 15 and not 5
    // shows that rows count from the bottom.
    EXPECT_EQ(Pos(scene->Find("Rabbit")), Vec2(5, 15));
    // The decoration draws but has no collider and does not go on beyond the map; rock tiles
    // without pictures draw nothing.
    GameObject* tiles = scene->Find("Tiles");
    ASSERT_TRUE(tiles);
    // ASSERT stops the test on a wrong count, before the first child is fetched.
    ASSERT_EQ(tiles->transform().childCount(), 1);
    // Two cells of 10 give 20 by 10. Carried on past the right side as ground is, by 40 cells, the
    // run would be 420 wide.
    EXPECT_EQ(tiles->transform().GetChild(0)->gameObject().GetComponent<SpriteRenderer>()->size,
              Vec2(20, 10));
}

}  // namespace

// Ground with a raised block, a hanging column and a pit: the top tile of an open side takes the
// side's cap, a wall's open side and a block's open underside get their edge pictures over the
// tiles (drawn above them, one run per stretch of edge), and the map's own sides get none, since
// the ground goes on beyond them.
TEST_F(LevelTest, OpenSidesGetCapsAndEdges) {
    // An empty drawing is enough, since only names, sizes and places are checked. It measures 18
    // by 18, the width of a cell at the default tile size.
    const char* svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="18" height="18"/>)";
    // The names must keep their "cap" and "edge" beginnings, because the loop over the tiles sorts
    // the runs by them.
    for (const char* name : {"cap_l", "cap_r", "edge_l", "edge_r", "edge_b"})
        content.Write(std::string("art/") + name + ".svg", svg);
    // Six lines of 18 put the top of the map at y = 108. The block is in columns 2 to 4, the
    // hanging column in column 6 and the pit in columns 5 and 6 of the fifth line.
    std::string text = R"({"legend": {"#": {"tile": "grass", "top": "grass_top", "fill": "dirt",
        "topLeft": "cap_l", "topRight": "cap_r", "left": "edge_l", "right": "edge_r", "bottom": "edge_b",
        "sortingLayer": "Terrain"}},
      "map": ["......#.....",
              "......#.....",
              "..###.......",
              "..###.......",
              "#####..#####",
              "############"],
      "objects": [{"prefab": "Rabbit", "at": [0, 2]}, {"prefab": "Portal", "at": [10, 2]}]})";
    std::string error;
    std::unique_ptr<SceneData> data = SceneLoader::ReadSceneText(text, "edges.json", error);
    ASSERT_TRUE(data) << error;
    Engine e;
    std::unique_ptr<Scene> scene = SceneLoader::BuildScene(*data, -1, error);
    ASSERT_TRUE(scene) << error;
    std::vector<std::string> edges, caps;
    // Runs that are neither edges nor caps, such as the plain tops and the fill, are passed over
    // here and stay unchecked.
    for (Transform* t : scene->Find("Tiles")->transform().children()) {
        auto* sr = t->gameObject().GetComponent<SpriteRenderer>();
        ASSERT_TRUE(sr && sr->sprite);
        Vec3 p = t->position();
        std::string run = sr->sprite->name + " " + std::to_string(static_cast<int>(sr->size.x)) + "x" +
                          std::to_string(static_cast<int>(sr->size.y)) + " at " +
                          std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        // Edges lie over tiles that are drawn as well, so their sorting order has to be higher
        // within the same layer. The layer itself must be the one the legend entry gives, or the
        // order would not decide which is in front.
        if (sr->sprite->name.rfind("edge", 0) == 0) {
            edges.push_back(run);
            EXPECT_EQ(sr->sortingOrder, 1) << "an edge draws over its tile";
            EXPECT_EQ(sr->sortingLayerName, "Terrain");
        }
        if (sr->sprite->name.rfind("cap", 0) == 0) caps.push_back(run);
    }
    // Runs are grouped by side, left, right and then bottom, and go from the top down within a
    // side. The right wall of column 4 is open on the fourth and fifth map lines, below its cap,
    // so a single run covers y 18 to 54: 36 high, centred on 36. The tile on the far side of the
    // pit gets no edge, since it is a top tile and takes a cap.
    EXPECT_EQ(edges, (std::vector<std::string>{
                         "edge_l 18x18 at 45,45",   // the block's left side below its cap
                         "edge_l 18x18 at 117,81",  // the hanging column
                         "edge_r 18x36 at 81,36",   // the block's right side and the pit's wall below it
                         "edge_r 18x18 at 117,81",
                         "edge_b 18x18 at 117,81",  // the column's underside
                     }));
    // Listed map line by map line from the top. The hanging column's top tile is in column 6 of
    // the first line, so its centre is 6.5 * 18 = 117 and 5.5 * 18 = 99. The outer ends of the
    // ground get no cap, because it continues past the sides.
    EXPECT_EQ(caps, (std::vector<std::string>{
                        "cap_l 18x18 at 117,99",  // the column's top: open on both sides, left wins
                        "cap_l 18x18 at 45,63", "cap_r 18x18 at 81,63",
                        "cap_l 18x18 at 135,27",  // the far side of the pit
                    }));
}
