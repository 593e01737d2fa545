/*
 * Checks how the marker on the map selects levels by touching flags. The tests set the walker's
 * target with instantMovement, so the marker jumps there, then run a few frames for the selection
 * and highlight to follow. Level n's flag is at waypoint 2(n - 1), which leaves the odd waypoints
 * without one.
 */
#include "game/menu/PlayerLvlSelectController.h"

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/SelectLevel.h"
#include "game/services/SavingScript.h"

using menu_test::MenuFixture;

TEST(PlayerLvlSelect, TheFlagUnderTheMarkerIsSelectedAndHighlighted) {
    MenuFixture m;
    EXPECT_EQ(game::PlayerLvlSelectController::Instance(), nullptr);
    int raised = 0;
    m.Activate([](game::SavingScript& s) {
        s.startMenuFromMap = true;
        // Level 3 is therefore next, and its flag is flags[2] at waypoint 4.
        s.lastCompletedStage = 2;
    });
    EXPECT_EQ(game::PlayerLvlSelectController::Instance(), m.markerSelect);
    // Subscribed after Activate, yet the count must reach 1, so the selection has to come in a
    // later frame.
    m.markerSelect->selectLevelEvent.Subscribe(nullptr, [&] { ++raised; });
    ASSERT_TRUE(m.RunUntil([&] { return m.markerSelect->selectedLvl == 3; }, 1.0f));
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(m.activeLvl->activeSelf());
    EXPECT_NEAR(m.activeLvl->transform().position().x, m.flags[2]->transform().position().x, 1e-4f);

    // Leaving the flag hides the highlight; the selection stays until the next flag.
    m.walker->target = 5;
    // Waypoint 5 lies between the flags of level 3 (4) and level 4 (6), so the jump ends on no
    // flag.
    m.walker->instantMovement = true;
    m.Frame(3);
    EXPECT_FALSE(m.activeLvl->activeSelf());
    EXPECT_EQ(m.markerSelect->selectedLvl, 3);
}

TEST(PlayerLvlSelect, OnlyFlagsSelectAndAWaypointWithoutAFlagSelectsNothing) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    m.Frame(3);
    // Level 1 must be selected beforehand, or finding it unchanged at the end would prove nothing.
    ASSERT_EQ(m.markerSelect->selectedLvl, 1);
    // A stray collider tagged like a flag but without one: nothing is selected.
    engine::GameObject* stray = m.engine->activeScene().CreateGameObject("Stray");
    stray->SetTag("lvlWaypoint");
    stray->transform().SetPosition(m.wayPoints[1]->transform().position());
    stray->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    m.walker->target = 1;
    m.walker->instantMovement = true;
    m.Frame(3);
    EXPECT_EQ(m.markerSelect->selectedLvl, 1);
}
