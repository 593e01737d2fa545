// The enemies' showcase meadow (content/levels/enemies.json) left running with the rabbit waiting at
// its start: the real prefabs keep to their beats, turn each other, keep their rhythm, and the
// barrels go round their shelf, gap, wall and sink without jamming.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/EngineModules.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "game/Registration.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/SawController.h"
#include "game/player/PlayerController.h"

namespace {

// Running record of one walker, updated after every simulated frame. lo and hi start inverted (1e9
// and -1e9), so the first sampled position replaces both. facing holds the previous frame's
// direction, which is what lets a flip be counted once in turns.
struct Beat {
    const char* name;
    float lo = 1e9f, hi = -1e9f, lowestY = 1e9f;
    int turns = 0;
    bool facing = false;
};

}  // namespace

TEST(EnemiesScene, EveryKindKeepsToItsPlaceForHalfAMinute) {
    // The static initializer runs once per process, so repeating the test does not register the
    // components again in the global registry.
    static const bool registered = [] {
        engine::RegisterEngineComponents(engine::TypeRegistry::Global());
        game::RegisterComponents(engine::TypeRegistry::Global());
        return true;
    }();
    (void)registered;
    engine::Engine e;
    std::string error;
    std::unique_ptr<engine::Scene> scene =
        engine::SceneLoader::LoadScene(engine::Resources::ContentPath("levels/enemies.json"), -1, error);
    ASSERT_TRUE(scene) << error;
    e.QueueActiveScene(std::move(scene));
    // The scene is only queued until a frame runs, so this step has to come before the Find calls
    // below.
    e.RunFrame(1.0f / 60);

    Beat beats[] = {{"Walker1"}, {"Walker2"}, {"Walker3"}, {"Walker4"}};
    game::EnemyController* walkers[4] = {};
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* go = engine::Find(beats[i].name);
        ASSERT_NE(go, nullptr) << beats[i].name;
        walkers[i] = go->GetComponent<game::EnemyController>();
        ASSERT_NE(walkers[i], nullptr);
        // Start from the walker's real direction; with the default false, one already facing right
        // would be credited with a turn it never made.
        beats[i].facing = walkers[i]->faceRight;
    }
    engine::GameObject* spiky = engine::Find("SpikeEnemy1");
    auto* saw = engine::Find("SawH1")->GetComponent<game::SawController>();
    auto* spawner = engine::Find("Spawner1")->GetComponent<game::BarrelsInstantiate>();
    auto* rabbit = engine::FindObjectOfType<game::PlayerController>();
    ASSERT_TRUE(spiky && saw && spawner && rabbit);

    bool spikesUp = false, spikesDown = false, sawTurned = false;
    bool crossed = false;
    int throwsOfTheFirst = 0;
    bool firstOut = false;
    // 1800 steps of 1/60 s make 30 simulated seconds.
    for (int f = 0; f < 60 * 30; ++f) {
        e.RunFrame(1.0f / 60);
        for (int i = 0; i < 4; ++i) {
            const engine::Vec3 p = walkers[i]->transform().position();
            beats[i].lo = std::min(beats[i].lo, p.x);
            beats[i].hi = std::max(beats[i].hi, p.x);
            beats[i].lowestY = std::min(beats[i].lowestY, p.y);
            if (walkers[i]->faceRight != beats[i].facing) ++beats[i].turns;
            beats[i].facing = walkers[i]->faceRight;
        }
        // Latched: a single frame with walker 3 level with or beyond walker 4 fails the test, even
        // if they separate later.
        crossed = crossed || walkers[2]->transform().position().x >= walkers[3]->transform().position().x;
        spikesUp = spikesUp || spiky->CompareTag("Obstacle");
        spikesDown = spikesDown || spiky->CompareTag("Untagged");
        sawTurned = sawTurned || saw->movingLeft();
        engine::GameObject* first = spawner->pool().empty() ? nullptr : spawner->pool()[0].get();
        // Counts changes from inactive to active in pool slot 0, not active frames: inactive,
        // active, active, inactive, active gives 2. A second change therefore means the same
        // object was retired and thrown again.
        if (first && first->activeSelf() && !firstOut) ++throwsOfTheFirst;
        firstOut = first && first->activeSelf();
    }
    // Walker 1 between the bump (column 5) and the wall (column 20); walker 2 on its ledge
    // (columns 28 to 36, top 108); walkers 3 and 4 turn at each other and never pass.
    EXPECT_GT(beats[0].lo, 6 * 18.0f);
    EXPECT_LT(beats[0].hi, 20 * 18.0f);
    EXPECT_GT(beats[1].lo, 28 * 18.0f);
    EXPECT_LT(beats[1].hi, 37 * 18.0f);
    // Catches a fall from the ledge that the x range alone would miss.
    EXPECT_GT(beats[1].lowestY, 108.0f);
    EXPECT_FALSE(crossed);
    for (const Beat& b : beats) EXPECT_GE(b.turns, 2) << b.name;
    EXPECT_TRUE(spikesUp && spikesDown);
    EXPECT_TRUE(sawTurned);
    EXPECT_GE(throwsOfTheFirst, 2) << "no barrel came back through the sink";
    int out = 0;
    for (const auto& b : spawner->pool())
        if (b && b->activeSelf()) ++out;
    // Retired barrels stay in the pool inactive, so only active ones count; 19 still passes.
    EXPECT_LT(out, 20) << "the barrels jammed somewhere";
    EXPECT_FALSE(rabbit->gameOver);
}
