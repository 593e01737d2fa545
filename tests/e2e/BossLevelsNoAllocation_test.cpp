// The boss levels, replayed from their recorded runs as the level play test does, make no heap
// allocation in any running frame. Level 11: from the pursuer's start to the portal, the chase, the
// stop mark and the speech box half a second later, and in the run that dies, the pursuer coasting
// to a stop, the continue and the chase again with the pursuer put back behind the rabbit. Level 22:
// from the start tap to the portal, the seal throwing its fish from the pool all along, its death
// scene (the speech box, the fall, the dust, the shake) and, in the run that dies, the continue at
// checkpoint 3 with the fish still flying. Level 43's keep likewise: the barrels, the defeat scene
// with its blast, shake and smoke, the camera's return, and in the run that dies to a barrel, the
// continue and the stack throwing again. Left out are the frames that belong to others: the start
// tap's (the level wakes), a stomp's (its first achievement is the stomp rule's), those in which the
// rabbit lies dead (its death and the game-over panel) and the portal's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/bosses/Boss2Controller.h"
#include "game/bosses/Boss4Controller.h"
#include "game/bosses/BossController.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace {

struct Counted {
    bool portal = false;
    bool chased = false;  // the pursuer started
    bool scene = false;   // a boss's scene ran (the rabbit held for it)
    int framesCounted = 0;
    long allocations = 0;
    std::string frames;  // "frame:count" of the first frames that allocate
};

// Counts from the pursuer's start (a level with a BossController) or else from the start tap.
Counted CountRun(int level, const std::string& tapsFile) {
    Counted c;
    std::string error;
    const std::vector<int> taps = levelbot::ReadTaps(tapsFile, &error);
    EXPECT_TRUE(error.empty() && !taps.empty()) << error;
    if (taps.empty()) return c;
    levelbot::LevelSession s(
        level, engine::Resources::ContentPath("levels/level" + std::to_string(level) + ".json"));
    EXPECT_TRUE(s.loaded()) << s.error();
    if (!s.loaded()) return c;
    s.PlayRun(taps);
    s.Frame();
    game::PlayerController* p = s.player();
    auto* pursuer = engine::FindObjectOfType<game::BossController>();
    EXPECT_TRUE(p && (pursuer || engine::FindObjectOfType<game::Boss2Controller>() ||
                      engine::FindObjectOfType<game::Boss4Controller>()));
    if (!p) return c;
    game::SavingScript* store = s.store();
    EXPECT_NE(store, nullptr);
    if (!store) return c;
    s.RunTo(taps.front());
    int listed = 0;
    for (int i = 0; i < 60 * 150 && !p->lvlCompleted; ++i) {
        const int stomps = store->killedEnemies;
        alloccount::Start();
        s.Frame();
        const long n = alloccount::Stop();
        c.scene |= p->cutscene;
        c.chased |= pursuer ? pursuer->run : s.frame() > taps.front();
        if (!c.chased || p->lvlCompleted || p->gameOver || store->killedEnemies != stomps) continue;
        ++c.framesCounted;
        c.allocations += n;
        if (n > 0 && ++listed <= 8) c.frames += std::to_string(s.frame()) + ":" + std::to_string(n) + " ";
    }
    c.portal = p->lvlCompleted;
    return c;
}

}  // namespace

TEST(BossLevelsNoAllocation, Level11sChaseAllocatesNothingFromThePursuersStartToThePortal) {
    const std::string dir = std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/";
    for (const char* run : {"level11.taps", "level11.death.taps"}) {
        SCOPED_TRACE(run);
        const Counted c = CountRun(11, dir + run);
        EXPECT_TRUE(c.portal);
        EXPECT_TRUE(c.chased);
        EXPECT_GT(c.framesCounted, 60 * 10) << "the chase is most of the level";
        EXPECT_EQ(c.allocations, 0) << "frames that allocate (frame:count): " << c.frames;
    }
}

// The seal's and the bulldog's levels, each from the start tap: their boss's scene must have run.
TEST(BossLevelsNoAllocation, TheSealsAndTheBulldogsLevelsAllocateNothingFromTheStartTapToThePortal) {
    const std::string dir = std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/";
    for (const int level : {22, 43}) {
        for (const std::string run : {".taps", ".death.taps"}) {
            const std::string file = "level" + std::to_string(level) + run;
            SCOPED_TRACE(file);
            const Counted c = CountRun(level, dir + file);
            EXPECT_TRUE(c.portal);
            EXPECT_TRUE(c.scene) << "the boss's scene ran";
            EXPECT_GT(c.framesCounted, 60 * 30) << "the whole level from the start tap";
            EXPECT_EQ(c.allocations, 0) << "frames that allocate (frame:count): " << c.frames;
        }
    }
}
