// What contentcheck says about boss arenas: the pen's lever in the camera's lever reset, and
// checkpoints and scene triggers standing where projectiles fly, barrels roll or the pursuer flies.
#include "game/bosses/BossContentRules.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/bosses/Boss2Controller.h"
#include "game/bosses/Boss3Controller.h"
#include "game/bosses/Boss4Controller.h"
#include "game/bosses/BossController.h"
#include "game/bosses/Rainbow.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/barrelController.h"
#include "game/level/CheckpointController.h"
#include "game/level/LeverController.h"
#include "game/level/ResetLever.h"
#include "game/level/UniversalTriggerController.h"

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using Box = game::BossContentRules::Box;

namespace {

GameObject* Solid(Scene& s, const char* name, const char* tag, Box b, bool trigger = false) {
    GameObject* go = s.CreateGameObject(name);
    go->SetTag(tag);
    go->transform().SetPosition({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, 0});
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->size = {b.x1 - b.x0, b.y1 - b.y0};
    c->isTrigger = trigger;
    return go;
}

// A floor from x -500 to 1500 with its top at 0.
void Ground(Scene& s) {
    Solid(s, "Terrain", "Floor", {-500, -36, 1500, 0});
}

// A checkpoint flag's zone standing on the ground (or a ledge top) at x.
void Flag(Scene& s, float x, float ground = 0) {
    GameObject* c = Solid(s, "Checkpoint1", "Checkpoint_1", {x - 7, ground - 9, x + 7, ground + 45}, true);
    c->AddComponent<game::CheckpointController>()->checkPointNumber = 1;
}

// Barrels thrown from a stack on a shelf roll right, drop to the ground, turn at the wall at 900 and
// roll back left into the sink at 200.
void BarrelLane(Scene& s) {
    Ground(s);
    Solid(s, "Shelf", "Floor", {0, 60, 400, 72});
    Solid(s, "Wall", "Floor", {900, 0, 936, 200});
    Solid(s, "Sink", "BarrelsDestroyer", {195, 0, 205, 16}, true);
    GameObject* spawner = s.CreateGameObject("Stack");
    spawner->transform().SetPosition({100, 74, 0});
    GameObject* barrel = s.CreateGameObject("Barrel", &spawner->transform());
    barrel->SetActive(false);
    barrel->AddComponent<engine::CircleCollider2D>()->radius = 7;
    barrel->AddComponent<game::barrelController>()->faceRight = true;
    spawner->AddComponent<game::BarrelsInstantiate>()->barrelTemplate = barrel;
}

// The second boss at x 600 firing left along the ground lane (y 8 to 12), a sink at x 100.
void Seal(Scene& s) {
    GameObject* boss = s.CreateGameObject("Seal");
    boss->transform().SetPosition({600, 10.5f, 0});
    GameObject* holder = s.CreateGameObject("Templates", &boss->transform());
    holder->SetActive(false);
    GameObject* fish = s.CreateGameObject("Fish", &holder->transform());
    fish->AddComponent<engine::BoxCollider2D>()->size = {10, 4};
    fish->GetComponent<engine::BoxCollider2D>()->isTrigger = true;
    fish->AddComponent<game::Rainbow>()->speed = -2;
    boss->AddComponent<game::Boss2Controller>()->fish_template = fish;
    Solid(s, "Sink", "FishDestroyer", {94, 0, 106, 40}, true);
}

struct RuleCase {
    const char* name;
    std::function<void(Scene&)> build;
    const char* expected;  // a piece of the one expected problem, or null for none
};

class BossRules : public ::testing::TestWithParam<RuleCase> {};

}  // namespace

TEST_P(BossRules, NamesTheFileTheObjectAndTheProblem) {
    const RuleCase& c = GetParam();
    engine::Engine e;
    Scene scene("level32");
    c.build(scene);
    std::vector<std::string> problems;
    game::BossContentRules::Check(scene, "levels/level32.json", problems);
    if (!c.expected) {
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0] + "\n" + problems.back());
    EXPECT_EQ(problems[0].rfind("levels/level32.json: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Bosses, BossRules,
    ::testing::Values(
        RuleCase{"ArenaLeverInTheLeverReset",
                 [](Scene& s) {
                     GameObject* lever = s.CreateGameObject("ArenaLever");
                     lever->AddComponent<game::LeverController>();
                     GameObject* other = s.CreateGameObject("Lever2");
                     other->AddComponent<game::LeverController>();
                     s.CreateGameObject("Boar")->AddComponent<game::Boss3Controller>()->lever = lever;
                     auto* reset = s.CreateGameObject("Main Camera")->AddComponent<game::ResetLever>();
                     reset->levers = {other, lever};
                 },
                 "Boar: its arena lever \"ArenaLever\" is in the lever reset of \"Main Camera\""},
        RuleCase{"OtherLeversInTheLeverReset",
                 [](Scene& s) {
                     GameObject* lever = s.CreateGameObject("ArenaLever");
                     lever->AddComponent<game::LeverController>();
                     GameObject* other = s.CreateGameObject("Lever2");
                     other->AddComponent<game::LeverController>();
                     s.CreateGameObject("Boar")->AddComponent<game::Boss3Controller>()->lever = lever;
                     s.CreateGameObject("Main Camera")->AddComponent<game::ResetLever>()->levers = {other};
                 },
                 nullptr},
        RuleCase{"CheckpointInTheProjectilesLane",
                 [](Scene& s) {
                     Ground(s);
                     Seal(s);
                     Flag(s, 300);
                 },
                 "Checkpoint1: checkpoint in the projectiles of \"Seal\""},
        RuleCase{"CheckpointBehindTheSink",
                 [](Scene& s) {
                     Ground(s);
                     Seal(s);
                     Flag(s, 60);
                 },
                 nullptr},
        RuleCase{"CheckpointBehindTheBoss",
                 [](Scene& s) {
                     Ground(s);
                     Seal(s);
                     Flag(s, 700);
                 },
                 nullptr},
        RuleCase{"CheckpointOnALedgeAboveTheLane",
                 [](Scene& s) {
                     Ground(s);
                     Seal(s);
                     Solid(s, "Ledge", "Floor", {280, 22, 320, 40});
                     Flag(s, 300, 40);
                 },
                 nullptr},
        RuleCase{"SceneTriggerInTheProjectilesLane",
                 [](Scene& s) {
                     Ground(s);
                     Seal(s);
                     GameObject* t = Solid(s, "SealEnd", "Untagged", {500, 0, 518, 72}, true);
                     auto* zone = t->AddComponent<game::UniversalTriggerController>();
                     zone->methods.calls.push_back({s.Find("Seal"), "Boss2Controller.Cutscene", {}});
                 },
                 "SealEnd: scene trigger in the projectiles of \"Seal\""},
        RuleCase{"OtherTriggersInTheLaneAreNoScenes",
                 [](Scene& s) {
                     Ground(s);
                     Seal(s);
                     GameObject* t = Solid(s, "Stop", "Untagged", {500, 0, 518, 72}, true);
                     auto* zone = t->AddComponent<game::UniversalTriggerController>();
                     zone->methods.calls.push_back({s.Find("Seal"), "Boss2Controller.StopSpawn", {}});
                 },
                 nullptr},
        RuleCase{"CheckpointInThePursuersFlight",
                 [](Scene& s) {
                     Ground(s);
                     GameObject* hornet = Solid(s, "Hornet", "Obstacle", {-20, 2, 20, 26}, true);
                     hornet->AddComponent<game::BossController>();
                     Solid(s, "Stop", "BossStop", {995, 0, 1005, 90}, true);
                     Flag(s, 400);
                 },
                 "Checkpoint1: checkpoint in the flight of \"Hornet\""},
        RuleCase{"CheckpointsAboveThePursuerOrPastItsStop",
                 [](Scene& s) {
                     Ground(s);
                     GameObject* hornet = Solid(s, "Hornet", "Obstacle", {-20, 2, 20, 26}, true);
                     hornet->AddComponent<game::BossController>();
                     Solid(s, "Stop", "BossStop", {995, 0, 1005, 90}, true);
                     Solid(s, "Ledge", "Floor", {380, 12, 420, 30});
                     Flag(s, 400, 30);
                     Flag(s, 1200);
                 },
                 nullptr},
        // Barrels thrown from a shelf roll right, drop to the ground, turn at the wall at 900 and
        // roll back left into the sink at 200: the whole ground from the sink to the wall is theirs.
        RuleCase{"CheckpointWhereBarrelsRollBack",
                 [](Scene& s) {
                     BarrelLane(s);
                     Flag(s, 300);
                 },
                 "Checkpoint1: checkpoint in the barrels of \"Stack\""},
        RuleCase{"CheckpointsClearOfTheBarrels",
                 [](Scene& s) {
                     BarrelLane(s);
                     Flag(s, 40, 72);  // on the shelf behind the stack (a flag standing on it)
                     Flag(s, 120);     // on the ground beyond the sink, under the shelf
                 },
                 nullptr}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(BarrelPath, DropsRollsTurnsAtWallsFallsOffLedgesAndEndsAtASinkOrWhereItCameRound) {
    const std::vector<Box> floors = {{-500, -36, 1500, 0}, {0, 60, 400, 72}, {900, 0, 936, 200}};
    // Right off the shelf's end, down, to the wall, back left to the sink.
    std::vector<Box> path =
        game::BossContentRules::BarrelPath({100, 79}, true, 7, floors, {{195, 0, 205, 16}});
    ASSERT_GE(path.size(), 3u);
    EXPECT_FLOAT_EQ(path.front().y0, 72);         // along the shelf
    EXPECT_FLOAT_EQ(path.back().y0, 0);           // back along the ground
    EXPECT_NEAR(path.back().x0, 205 - 7, 0.01f);  // into the sink
    float right = 0;
    for (const Box& b : path) right = std::max(right, b.x1);
    EXPECT_NEAR(right, 900, 0.01f);  // up to the wall
    // Without a sink the barrels go to and fro along the ground for ever: the walk ends.
    path = game::BossContentRules::BarrelPath({100, 79}, true, 7, floors, {});
    EXPECT_LT(path.size(), 10u);
}
