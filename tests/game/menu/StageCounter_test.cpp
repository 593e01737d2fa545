#include "game/menu/StageCounter.h"

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/SpriteRenderer.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/services/SavingScript.h"

using menu_test::MenuFixture;

namespace {

const engine::Sprite* Shown(game::StageCounter* c) {
    return c->numberSpriteGO->GetComponent<engine::SpriteRenderer>()->sprite;
}

// The map opened and the marker's trigger met flag 1, as in a menu just opened on the map.
void Open(MenuFixture& m) {
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    m.RunUntil([&] { return m.markerSelect->selectedLvl == 1; }, 1.0f);
}

void Select(MenuFixture& m, int level) {
    m.markerSelect->selectedLvl = level;
    m.markerSelect->selectLevelEvent.Raise();
}

}  // namespace

TEST(StageCounter, TheSignOfTheMarkersWorldShowsTheLevelsPlaceInIt) {
    MenuFixture m(12);
    Open(m);
    game::StageCounter* w1 = m.counters[0];
    game::StageCounter* w2 = m.counters[1];
    Select(m, 5);
    EXPECT_TRUE(w1->shown());
    EXPECT_EQ(Shown(w1), &m.numberSprite[5]);
    EXPECT_FALSE(w2->shown());

    // From level 5 to 6: world 1's sign folds away and is off 0.3 s later; world 2's shows "1".
    Select(m, 6);
    EXPECT_TRUE(MenuFixture::Triggered(w1->GetComponent<engine::Animator>(), "Hide"));
    EXPECT_TRUE(w2->gameObject().activeSelf());
    EXPECT_TRUE(MenuFixture::Triggered(w2->GetComponent<engine::Animator>(), "Show"));
    EXPECT_EQ(Shown(w2), &m.numberSprite[1]);
    m.Seconds(0.25f);
    EXPECT_TRUE(w1->gameObject().activeSelf());
    m.Seconds(0.1f);
    EXPECT_FALSE(w1->gameObject().activeSelf());

    Select(m, 8);
    EXPECT_EQ(Shown(w2), &m.numberSprite[3]);
    EXPECT_EQ(w2->number(), 3);
}

// Back in its world before the pending hide ran: the sign stays (the hide belonged to the visit
// before), and no stale "Hide" trigger folds it away again.
TEST(StageCounter, ShowingAgainCancelsThePendingHide) {
    MenuFixture m(12);
    Open(m);
    game::StageCounter* w1 = m.counters[0];
    Select(m, 5);
    Select(m, 6);
    m.Seconds(0.1f);
    Select(m, 5);
    EXPECT_FALSE(MenuFixture::Triggered(w1->GetComponent<engine::Animator>(), "Hide"));
    m.Seconds(0.5f);
    EXPECT_TRUE(w1->gameObject().activeSelf());
    EXPECT_TRUE(w1->shown());
}

// When the menu starts with the selection already inside a counter's world, that counter puts the
// map at its world's rest position; with the usual selection of 0 nothing moves.
TEST(StageCounter, AtTheStartTheCounterOfTheSelectedWorldPlacesTheMap) {
    for (int selected : {0, 8}) {
        SCOPED_TRACE(selected);
        MenuFixture m(12);
        m.markerSelect->selectedLvl = selected;
        m.Activate();
        EXPECT_NEAR(m.map->transform().position().x, selected == 8 ? -menu_test::kWorld : 0.0f, 1e-3f);
    }
}
