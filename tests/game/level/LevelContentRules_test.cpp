/*
 * Checks which objects may overlap a hazard in a level and how each clash is reported. Thing puts
 * sprites into a scene, Check runs the rule over it and returns the collected lines, and the tests
 * compare these with the layout they built. One test varies a single object over one hazard; the
 * other puts several objects and two hazards together to check the number and order of the lines.
 */
#include "game/level/LevelContentRules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/physics/BoxCollider2D.h"

namespace {

using engine::Vec2;

const engine::Sprite kSpikes{"spikes", "", {18, 9}};
const engine::Sprite kBush{"bush", "", {36, 20}};
const engine::Sprite kTree{"tree", "", {40, 56}};

// An object drawing `sprite` at `at` on `layer`, its sprite on a child as the game's prefabs have it.
engine::GameObject* Thing(engine::Scene& s, const std::string& name, const std::string& tag,
                          const engine::Sprite& sprite, Vec2 at, const std::string& layer = "Objects") {
    engine::GameObject* root = s.CreateGameObject(name);
    root->SetTag(tag);
    root->transform().SetPosition({at.x, at.y, 0});
    auto* sr = s.CreateGameObject("Sprite", &root->transform())->AddComponent<engine::SpriteRenderer>();
    // The renderer is given the sprite's address, so the sprite must outlive the scene, as the
    // constants above do.
    sr->sprite = &sprite;
    sr->sortingLayerName = layer;
    return root;
}

std::vector<std::string> Check(engine::Scene& s) {
    std::vector<std::string> problems;
    game::LevelContentRules::HazardsInSight("levels/test.json", 2, s, problems);
    return problems;
}

}  // namespace

// Spikes at (100, 4.5); what stands where decides whether the level may keep it.
TEST(HazardsInSight, ADecorationOverAHazardIsNamedAndOthersPass) {
    struct Case {
        const char* what;
        const char* name;
        const char* tag;
        const engine::Sprite* sprite;
        Vec2 at;
        const char* layer;
        bool solid;
        bool flagged;
    };
    // The spikes are 18 wide, so around x 100 they cover 91 to 109. The 36-wide bush at 118 begins
    // at 100 and overlaps by 9; at 127 it begins at 109, and a shared edge does not count as an
    // overlap.
    const Case cases[] = {
        {"a bush half over the spikes", "Bush", "Untagged", &kBush, {118, 10}, "Objects", false, true},
        {"a bush in the next cell but one", "Bush", "Untagged", &kBush, {145, 10}, "Objects", false, false},
        {"a bush just touching", "Bush", "Untagged", &kBush, {127, 10}, "Objects", false, false},
        {"a lever (a trigger) over the spikes",
         "Lever",
         "Untagged",
         &kSpikes,
         {104, 4.5f},
         "Objects",
         false,
         true},
        {"a tree behind everything", "Tree", "Untagged", &kTree, {100, 28}, "Background", false, false},
        {"a carrot (a pickup) over them", "Carrot", "Carrot", &kSpikes, {100, 8}, "Objects", false, false},
        {"a solid block over them", "Crate", "Untagged", &kSpikes, {100, 8}, "Objects", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Engine e;
        engine::Scene& s = e.activeScene();
        Thing(s, "Spikes", "Obstacle", kSpikes, {100, 4.5f});
        engine::GameObject* other = Thing(s, c.name, c.tag, *c.sprite, c.at, c.layer);
        auto* box = other->AddComponent<engine::BoxCollider2D>();
        // The lever and the crate are both untagged and both overlap the spikes; the solid box is
        // what lets the crate pass.
        box->isTrigger = !c.solid;
        const std::vector<std::string> problems = Check(s);
        if (!c.flagged) {
            // The text after << is evaluated on failure only, so front() is not called on an empty
            // list.
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        ASSERT_EQ(problems.size(), 1u);
        // A backward search from position 0 can match only at the start, which makes this a prefix
        // test.
        EXPECT_EQ(problems[0].rfind("levels/test.json: '" + std::string(c.name) + "' at (", 0), 0u)
            << problems[0];
        // The hazard stands at y 4.5 and is reported at 4, as the message gives whole numbers.
        EXPECT_NE(problems[0].find("overlaps the hazard 'Spikes' at (100, 4)"), std::string::npos)
            << problems[0];
    }
}

// An enemy is a hazard too, and every overlap is its own line.
TEST(HazardsInSight, EveryOverlapIsOneLine) {
    engine::Engine e;
    engine::Scene& s = e.activeScene();
    Thing(s, "Spikes", "Obstacle", kSpikes, {100, 4.5f});
    Thing(s, "Walker", "Enemy", kSpikes, {300, 4.5f});
    // Nothing in this scene has a collider, so the rule has to find overlaps without one. Bush 1
    // covers x 92 to 128 and meets the spikes, Bush 2 covers 282 to 318 around the walker, and
    // Bush 3 is clear of both.
    Thing(s, "Bush 1", "Untagged", kBush, {110, 10});
    Thing(s, "Bush 2", "Untagged", kBush, {300, 10});
    Thing(s, "Bush 3", "Untagged", kBush, {600, 10});
    const std::vector<std::string> problems = Check(s);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("'Bush 1'"), std::string::npos);
    EXPECT_NE(problems[1].find("'Bush 2' at (300, 10) overlaps the hazard 'Walker'"), std::string::npos)
        << problems[1];
}
