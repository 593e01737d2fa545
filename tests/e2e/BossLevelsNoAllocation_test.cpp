// Level 11's chase, replayed from its recorded runs as the level play test does, makes no heap
// allocation in any running frame: from the pursuer's start to the portal, the chase, the stop mark
// and the speech box half a second later, and in the run that dies, the pursuer coasting to a stop,
// the continue and the chase again with the pursuer put back behind the rabbit. Level 43's keep
// likewise: the barrels, the defeat scene with its blast, shake and smoke, the camera's return, and
// in the run that dies to a barrel, the continue and the stack throwing again. Left out are the
// frames that belong to others: the start tap's (the level wakes), a stomp's (its first achievement
// is the stomp rule's), those in which the rabbit lies dead (its death and the game-over panel) and
// the portal's.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "game/bosses/Boss4Controller.h"
#include "game/bosses/BossController.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace {

struct Counted {
    bool portal = false;
    bool chased = false;  // the pursuer started
    int framesCounted = 0;
    long allocations = 0;
    std::string frames;  // "frame:count" of the first frames that allocate
};

Counted CountChase(const std::string& tapsFile) {
    Counted c;
    std::string error;
    const std::vector<int> taps = levelbot::ReadTaps(tapsFile, &error);
    EXPECT_TRUE(error.empty() && !taps.empty()) << error;
    if (taps.empty()) return c;
    levelbot::LevelSession s(11, engine::Resources::ContentPath("levels/level11.json"));
    EXPECT_TRUE(s.loaded()) << s.error();
    if (!s.loaded()) return c;
    s.PlayRun(taps);
    s.Frame();
    game::PlayerController* p = s.player();
    auto* boss = engine::FindObjectOfType<game::BossController>();
    EXPECT_TRUE(p && boss);
    if (!p || !boss) return c;
    game::SavingScript* store = s.store();
    EXPECT_NE(store, nullptr);
    if (!store) return c;
    s.RunTo(taps.front());
    int listed = 0;
    for (int i = 0; i < 60 * 120 && !p->lvlCompleted; ++i) {
        const int stomps = store->killedEnemies;
        alloccount::Start();
        s.Frame();
        const long n = alloccount::Stop();
        c.chased |= boss->run;
        if (!c.chased || p->lvlCompleted || p->gameOver || store->killedEnemies != stomps) continue;
        ++c.framesCounted;
        c.allocations += n;
        if (n > 0 && ++listed <= 8) c.frames += std::to_string(s.frame()) + ":" + std::to_string(n) + " ";
    }
    c.portal = p->lvlCompleted;
    return c;
}

// Level 43 from its start tap to the portal; `scene` tells whether the defeat scene ran.
Counted CountKeep(const std::string& tapsFile, bool& scene) {
    Counted c;
    std::string error;
    const std::vector<int> taps = levelbot::ReadTaps(tapsFile, &error);
    EXPECT_TRUE(error.empty() && !taps.empty()) << error;
    if (taps.empty()) return c;
    levelbot::LevelSession s(43, engine::Resources::ContentPath("levels/level43.json"));
    EXPECT_TRUE(s.loaded()) << s.error();
    if (!s.loaded()) return c;
    s.PlayRun(taps);
    s.Frame();
    game::PlayerController* p = s.player();
    EXPECT_TRUE(p && engine::FindObjectOfType<game::Boss4Controller>());
    game::SavingScript* store = s.store();
    EXPECT_NE(store, nullptr);
    if (!p || !store) return c;
    s.RunTo(taps.front());
    int listed = 0;
    for (int i = 0; i < 60 * 150 && !p->lvlCompleted; ++i) {
        const int stomps = store->killedEnemies;
        alloccount::Start();
        s.Frame();
        const long n = alloccount::Stop();
        scene |= p->cutscene;
        if (s.frame() <= taps.front() || p->lvlCompleted || p->gameOver || store->killedEnemies != stomps)
            continue;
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
        const Counted c = CountChase(dir + run);
        EXPECT_TRUE(c.portal);
        EXPECT_TRUE(c.chased);
        EXPECT_GT(c.framesCounted, 60 * 10) << "the chase is most of the level";
        EXPECT_EQ(c.allocations, 0) << "frames that allocate (frame:count): " << c.frames;
    }
}

TEST(BossLevelsNoAllocation, Level43sKeepAllocatesNothingFromTheStartTapToThePortal) {
    const std::string dir = std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/";
    for (const char* run : {"level43.taps", "level43.death.taps"}) {
        SCOPED_TRACE(run);
        bool scene = false;
        const Counted c = CountKeep(dir + run, scene);
        EXPECT_TRUE(c.portal);
        EXPECT_TRUE(scene) << "the defeat scene ran";
        EXPECT_GT(c.framesCounted, 60 * 40);
        EXPECT_EQ(c.allocations, 0) << "frames that allocate (frame:count): " << c.frames;
    }
}
