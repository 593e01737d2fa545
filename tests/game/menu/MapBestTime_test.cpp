/*
 * Stores encoded best runs for a few levels, opens the menu on the map, then raises level
 * selections by hand and checks the pill after each. A run carries its own level inside the
 * encoded text, so it can disagree with the level it is stored under.
 */
#include "game/menu/MapBestTime.h"

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/core/GameObject.h"
#include "engine/platform/RunStore.h"
#include "engine/ui/Text.h"
#include "game/level/BestRun.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/services/SavingScript.h"

using menu_test::MenuFixture;

namespace {

std::string RunOf(int level, int frames) {
    game::BestRun r;
    r.level = level;
    r.frames = frames;
    r.taps = {2, 40};
    // One entry more than there are frames, and flags match the track's size: 61 frames give 62 of
    // each.
    r.track.assign(static_cast<size_t>(frames) + 1, {10, 20});
    r.flags.assign(r.track.size(), 0);
    return r.Encode();
}

void Select(MenuFixture& m, int level) {
    // Set before the event is raised, so a subscriber that reads selectedLvl finds the new level.
    m.markerSelect->selectedLvl = level;
    m.markerSelect->selectLevelEvent.Raise();
}

}  // namespace

TEST(MapBestTime, TheSelectedLevelsBestShowsAndALevelWithoutOneShowsNone) {
    MenuFixture m;
    engine::RunStore& runs = engine::RunStore::Current();
    runs.Put(2, 2776, RunOf(2, 2776));
    runs.Put(3, 61, RunOf(3, 61));
    runs.Put(4, 100, RunOf(5, 100));  // another level's run under level 4: refused
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    engine::GameObject* pill = m.bestTime->pill.get();

    struct Case {
        int level;
        const char* text;  // empty: the pill is off
    };
    // The times are frames / 60 to two decimals: 2776 gives 46.27, 61 gives 1.02. Level 2 comes
    // again last to show that the pill returns after a refused run.
    for (const Case& c :
         {Case{2, "Best 46.27"}, Case{1, ""}, Case{3, "Best 1.02"}, Case{4, ""}, Case{2, "Best 46.27"}}) {
        SCOPED_TRACE(c.level);
        Select(m, c.level);
        const bool shown = *c.text != '\0';
        EXPECT_EQ(pill->activeSelf(), shown);
        EXPECT_EQ(m.bestTime->shownLevel(), shown ? c.level : 0);
        if (shown) {
            EXPECT_EQ(m.bestTimeText->text, c.text);
        }
    }
    EXPECT_TRUE(m.log.Contains("the best run of level 4 was refused: a run of level 5, not of level 4"));
}
