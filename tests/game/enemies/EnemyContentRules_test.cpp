// What contentcheck says about enemies a designer set up wrongly, and that it says nothing about
// the prefabs as they come.
#include "game/enemies/EnemyContentRules.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/Enemy3Controller.h"
#include "game/enemies/EnemyCheckers.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/SawController.h"
#include "game/enemies/barrelController.h"

using engine::GameObject;
using engine::Scene;

namespace {

// With a checker and the default tag this walker breaks no rule; each argument lets a case spoil
// one thing.
GameObject* Walker(Scene& s, bool withChecker, const char* tag = "Enemy") {
    GameObject* w = s.CreateGameObject("Walker 1");
    w->SetTag(tag);
    w->AddComponent<game::EnemyController>();
    if (withChecker) {
        auto* c = s.CreateGameObject("Checker", &w->transform())->AddComponent<game::EnemyCheckers>();
        // The checker is tied to its walker twice, as a child and through enemy. The two links are
        // independent, and cases below break one or the other.
        c->enemy = w;
        c->checkerType = "Floor";
        c->enemyType = "Enemy";
    }
    return w;
}

// A null parent puts the barrel at the scene root. No tag is set, yet WellMadeEnemies expects no
// problem, so the tag rule for walkers does not extend to barrels.
GameObject* Barrel(Scene& s, GameObject* parent, bool withChecker) {
    GameObject* b = s.CreateGameObject("Barrel", parent ? &parent->transform() : nullptr);
    b->AddComponent<game::barrelController>();
    if (withChecker) {
        auto* c = s.CreateGameObject("Checker", &b->transform())->AddComponent<game::EnemyCheckers>();
        c->enemy = b;
        c->checkerType = "Floor";
        c->enemyType = "Barrel";
    }
    return b;
}

game::SawController* Saw(Scene& s, bool vertical, engine::Vec2 l, engine::Vec2 r, bool withBlade = true) {
    GameObject* go = s.CreateGameObject("Saw 1");
    auto* saw = go->AddComponent<game::SawController>();
    saw->vertical = vertical;
    saw->leftBorder = l;
    saw->rightBorder = r;
    if (withBlade) saw->saw = s.CreateGameObject("Blade", &go->transform());
    return saw;
}

// One case: build fills an empty scene, and expected is matched as a fragment, so it may leave out
// the object's name or the numbers.
struct RuleCase {
    const char* name;
    std::function<void(Scene&)> build;
    const char* expected;  // a piece of the one expected problem, or null for none
};

class EnemyRules : public ::testing::TestWithParam<RuleCase> {};

}  // namespace

TEST_P(EnemyRules, NamesTheFileTheObjectAndTheProblem) {
    const RuleCase& c = GetParam();
    // Declared before the scene, so it is destroyed after it.
    engine::Engine e;
    Scene scene("level9");
    c.build(scene);
    std::vector<std::string> problems;
    game::EnemyContentRules::Check(scene, "levels/level9.json", problems);
    if (!c.expected) {
        // The streamed message is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        return;
    }
    // Exactly one problem is required, so a case must be correct in everything but the rule it
    // breaks. On a mismatch ASSERT ends the test here, before problems[0] is read below.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems[0] + "\n" + problems.back());
    // With a start position of 0, rfind can match only at the beginning, so this checks that the
    // text starts with the file path.
    EXPECT_EQ(problems[0].rfind("levels/level9.json: ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find(c.expected), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Enemies, EnemyRules,
    ::testing::Values(
        RuleCase{"WellMadeEnemies",
                 [](Scene& s) {
                     Walker(s, true);
                     Saw(s, false, {-36, 0}, {36, 0});
                     // Both borders have x 0, which would fail a strict comparison on x; the saw
                     // passes because a vertical one is compared on y.
                     Saw(s, true, {0, -36}, {0, 36});
                     GameObject* spawner = s.CreateGameObject("Spawner");
                     GameObject* templates = s.CreateGameObject("Templates", &spawner->transform());
                     templates->SetActive(false);
                     auto* b = spawner->AddComponent<game::BarrelsInstantiate>();
                     // The template hangs under an inactive holder, and the rules must accept it
                     // there.
                     b->barrelTemplate = Barrel(s, templates, true);
                     b->spawnTime = 3;
                     s.CreateGameObject("Spiky")->AddComponent<game::Enemy3Controller>()->spikesTimer = 1;
                 },
                 nullptr},
        RuleCase{"SawBordersTheWrongWayRound",
                 [](Scene& s) {
                     Saw(s, false, {36, 0}, {-36, 0});
                 },
                 "Saw 1: saw: leftBorder x 36 is not below rightBorder x -36"},
        RuleCase{"SawBordersEqual",
                 [](Scene& s) {
                     // The comparison is strict: 10 is not below 10, so a track of no length is
                     // reported as well.
                     Saw(s, false, {10, 0}, {10, 0});
                 },
                 "is not below"},
        // A vertical track reads the y coordinates only.
        RuleCase{"VerticalSawReadsY",
                 [](Scene& s) {
                     // x runs the wrong way here too (50 to -50), but only y may be reported,
                     // since a second problem would fail the test.
                     Saw(s, true, {50, 40}, {-50, -40});
                 },
                 "leftBorder y 40 is not below rightBorder y -40"},
        RuleCase{"VerticalSawWithGoodY",
                 [](Scene& s) {
                     // x is still reversed, but y rises from -40 to 40, so nothing is reported.
                     Saw(s, true, {50, -40}, {-50, 40});
                 },
                 nullptr},
        RuleCase{"SawWithoutBlade",
                 [](Scene& s) {
                     // The borders are in order, -1 below 1, which leaves the missing blade as the
                     // only problem.
                     Saw(s, false, {-1, 0}, {1, 0}, false);
                 },
                 "no blade"},
        RuleCase{"WalkerWithoutChecker", [](Scene& s) { Walker(s, false); },
                 "Walker 1: walking enemy without its checker"},
        RuleCase{"WalkerWithAnotherWalkersChecker",
                 [](Scene& s) {
                     GameObject* a = Walker(s, true);
                     GameObject* b = Walker(s, true);
                     // Both walkers are created as "Walker 1"; the new name lets the expected text
                     // tell which of them is reported.
                     b->SetName("Walker 2");
                     // Moves a's checker under b while its enemy still points to a. Walker 1 must
                     // then be reported and Walker 2, now with two checkers beneath it, must not:
                     // pointing at a walker is not enough, the checker has to sit below it.
                     a->GetComponentInChildren<game::EnemyCheckers>(true)->gameObject().transform().SetParent(
                         &b->transform());
                 },
                 "Walker 1: walking enemy without its checker"},
        RuleCase{"WalkerNotTaggedEnemy", [](Scene& s) { Walker(s, true, "Untagged"); },
                 "walking enemy tagged \"Untagged\""},
        RuleCase{"BarrelWithoutChecker", [](Scene& s) { Barrel(s, nullptr, false); },
                 "barrel without its checker"},
        RuleCase{"CheckerWithoutOwner",
                 [](Scene& s) {
                     // The kind is a valid one and enemy stays unset, so the owner is the only
                     // thing to report.
                     s.CreateGameObject("Lost")->AddComponent<game::EnemyCheckers>()->enemyType = "Enemy";
                 },
                 "Lost: checker without an owner"},
        RuleCase{"CheckerOfAnUnknownKind",
                 [](Scene& s) {
                     // This walker already has a proper checker, so the extra one adds only the
                     // unknown kind. The expected text also shows that a nested object is named by
                     // its path, parent first.
                     GameObject* w = Walker(s, true);
                     auto* extra =
                         s.CreateGameObject("Odd", &w->transform())->AddComponent<game::EnemyCheckers>();
                     extra->enemy = w;
                     extra->enemyType = "Dragon";
                 },
                 "Walker 1/Odd: checker of unknown kind \"Dragon\""},
        RuleCase{"SpawnerWithoutTemplate",
                 [](Scene& s) {
                     s.CreateGameObject("Spawner")->AddComponent<game::BarrelsInstantiate>()->spawnTime = 3;
                 },
                 "Spawner: barrel spawner without a template"},
        RuleCase{"SpawnerWhoseTemplateIsNoBarrel",
                 [](Scene& s) {
                     auto* b = s.CreateGameObject("Spawner")->AddComponent<game::BarrelsInstantiate>();
                     // Same spawn time as the well-made spawner, so only the template is at fault:
                     // it is set, but the crate carries no barrelController.
                     b->spawnTime = 3;
                     b->barrelTemplate = s.CreateGameObject("Crate");
                 },
                 "whose template \"Crate\" has no barrelController"},
        RuleCase{"SpikeEnemyWithoutRhythm",
                 [](Scene& s) { s.CreateGameObject("Spiky")->AddComponent<game::Enemy3Controller>(); },
                 "Spiky: spike enemy with spikesTimer 0 (must be above 0)"}),
    [](const ::testing::TestParamInfo<RuleCase>& i) { return std::string(i.param.name); });
