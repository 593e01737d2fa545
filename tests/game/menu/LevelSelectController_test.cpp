#include "game/menu/LevelSelectController.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/services/SavingScript.h"

using menu_test::kFrame;
using menu_test::MenuFixture;

namespace {

void FromMap(game::SavingScript& s) {
    s.startMenuFromMap = true;
}

float Distance(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// Walking, the marker is faster the more waypoints lie ahead: (n + 1) / 2 times its speed while
// n lie beyond the one it walks to, its own speed on the last leg; it faces its way.
TEST(LevelSelectWalk, TheMarkerWalksWaypointByWaypointFasterWhenFarFromItsTarget) {
    MenuFixture m;
    m.Activate(FromMap);
    m.Frame(2);
    ASSERT_EQ(m.walker->position(), 0);
    m.walker->target = 10;
    m.walker->instantMovement = false;
    // The first walking frame of a new menu moves nothing (no speed factor yet), the next walks at
    // (10 - 0 + 1) / 2 = 5.5 times the speed.
    const engine::Vec3 start = m.marker->transform().position();
    m.Frame();
    EXPECT_NEAR(Distance(m.marker->transform().position(), start), 0.0f, 1e-4f);
    engine::Vec3 before = m.marker->transform().position();
    m.Frame();
    EXPECT_NEAR(Distance(m.marker->transform().position(), before), m.walker->playerSpeed * 5.5f * kFrame,
                1e-3f);
    EXPECT_TRUE(m.marker->GetComponent<engine::Animator>()->GetBool("Run"));
    EXPECT_GT(m.marker->transform().localScale().x, 0.0f);  // towards higher waypoints: faces right

    // Each waypoint is reached in turn, and every flag passed is selected for a moment.
    std::vector<int> selected;
    m.markerSelect->selectLevelEvent.Subscribe(nullptr,
                                               [&] { selected.push_back(m.markerSelect->selectedLvl); });
    ASSERT_TRUE(m.RunUntil([&] { return !m.walker->walking(); }, 10.0f));
    m.Frame(2);
    EXPECT_EQ(selected, (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_FALSE(m.marker->GetComponent<engine::Animator>()->GetBool("Run"));
    const engine::Vec3 goal = m.wayPoints[10]->transform().position();
    EXPECT_NEAR(m.marker->transform().position().x, goal.x, 1e-4f);
    EXPECT_NEAR(m.marker->transform().position().y, goal.y + game::LevelSelectController::kStandHeight,
                1e-4f);

    // Back to the start: it turns round; the last leg is walked at its own speed.
    m.walker->target = 8;
    m.Frame();
    EXPECT_LT(m.marker->transform().localScale().x, 0.0f);
    m.RunUntil([&] { return m.walker->position() == 9; }, 5.0f);
    before = m.marker->transform().position();
    m.Frame();
    EXPECT_NEAR(Distance(m.marker->transform().position(), before), m.walker->playerSpeed * kFrame, 1e-3f);
}

TEST(LevelSelectWalk, InAFreshMenuTheMarkerJumpsToItsTargetAtOnce) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) {
        s.startMenuFromMap = true;
        s.lastCompletedStage = 8;  // level 9 is next
    });
    m.Frame();
    EXPECT_EQ(m.walker->position(), 16);
    EXPECT_NEAR(m.marker->transform().position().x, m.wayPoints[16]->transform().position().x, 1e-4f);
}

// Steering by level: the nearest flag in the direction asked, within the map's levels.
TEST(LevelSelectSteer, StepsGoFromTheLevelTheMarkerGoesTo) {
    MenuFixture m(12);
    m.Activate(FromMap);
    m.Frame(3);
    struct Case {
        const char* what;
        int steps;
        bool world;
        int expect;  // target level afterwards; 0: refused
    } cases[] = {
        {"next level", 1, false, 2},       {"previous level", -1, false, 1},
        {"before level 1", -1, false, 0},  {"next world", 1, true, 6},
        {"next world again", 1, true, 12}, {"past the map's end", 1, true, 0},
        {"previous world", -1, true, 6},   {"previous world", -1, true, 1},
        {"at level 1", -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = m.walker->TargetLevel();
        const bool moved = c.world ? m.walker->StepWorld(c.steps) : m.walker->StepLevel(c.steps);
        EXPECT_EQ(moved, c.expect != 0);
        EXPECT_EQ(m.walker->TargetLevel(), c.expect != 0 ? c.expect : before);
    }
    EXPECT_FALSE(m.walker->instantMovement);
    EXPECT_FALSE(m.walker->WalkToLevel(13));  // no flag for it on this map
}
