/*
 * Runs the map check on a 54-level menu scene, first untouched, which must give no lines, then
 * once for each deliberate mistake. Each case changes the live flags, counters or waypoints of its
 * own fixture, so mistakes never add up. The lines that come back are matched by fragment and by
 * number.
 */
#include "game/menu/MapCheck.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/SelectLevel.h"
#include "game/menu/StageCounter.h"

using menu_test::MenuFixture;

namespace {
// True when at least one line contains the fragment; the rest of that line's wording is left open.
bool Has(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const std::string& l : lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(MapCheck, ASoundMapPassesAndEachMistakeIsNamed) {
    {
        MenuFixture m(54);
        m.Activate();
        EXPECT_EQ(game::MapCheck::Run(m.engine->activeScene()), std::vector<std::string>{});
    }
    // The arrays count from 0, so flags[4] is level 5 and counters[9] is world 10. One mistake can
    // cost two lines: giving level 5's flag the number 4 makes a second level 4 and also leaves
    // level 5 without a flag.
    struct Case {
        const char* name;
        std::function<void(MenuFixture&)> spoil;
        std::vector<std::string> expected;  // fragments of the lines
    } cases[] = {
        {"a level twice",
         [](MenuFixture& m) { m.flags[4]->levelNumber = 4; },
         {"'Level 5': a second flag for level 4", "no flag for level 5"}},
        {"no level",
         [](MenuFixture& m) { m.flags[9]->levelNumber = 0; },
         {"'Level 10': levelNumber 0 is not a level", "no flag for level 10"}},
        {"a waypoint past the path",
         [](MenuFixture& m) { m.flags[2]->wayPointNumber = 999; },
         {"'Level 3': wayPointNumber 999 is not a waypoint (0 to 106)",
          "'Level 4': level 4 comes before level 3"}},
        {"the marker would not stand at the flag",
         [](MenuFixture& m) { m.flags[2]->wayPointNumber = 5; },
         {"'Level 3': waypoint 5 is not the flag itself"}},
        {"levels out of path order",
         [](MenuFixture& m) {
             // Waypoints 6 and 8 swap their flags and the flags' numbers change to match, so both
             // still stand on their own waypoint. Only the order is wrong: level 5 is now at 6,
             // ahead of level 4 at 8.
             m.walker->wayPoints[6] = &m.flags[4]->gameObject();
             m.walker->wayPoints[8] = &m.flags[3]->gameObject();
             m.flags[3]->wayPointNumber = 8;
             m.flags[4]->wayPointNumber = 6;
         },
         {"'Level 5': level 5 comes before level 4 on the path"}},
        {"an untagged flag",
         [](MenuFixture& m) { m.flags[0]->gameObject().SetTag("Untagged"); },
         {"'Level 1': needs the tag \"lvlWaypoint\""}},
        {"a counter showing the wrong levels",
         [](MenuFixture& m) { m.counters[1]->visibilityMax = 10; },
         {"'Sign 2': shows levels 6 to 10, world 2 holds 6 to 11"}},
        {"a world without a counter",
         [](MenuFixture& m) { m.counters[9]->worldNumber = 8; },
         {"'Sign 10': a second counter for world 9",
          "'Sign 10': shows levels 49 to 54, world 9 holds 44 to 48", "no stage counter for world 10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture m(54);
        m.Activate();
        c.spoil(m);
        const std::vector<std::string> lines = game::MapCheck::Run(m.engine->activeScene());
        for (const std::string& e : c.expected) EXPECT_TRUE(Has(lines, e)) << e;
        // The fragments alone would let an extra complaint through; the equal count rules that
        // out.
        EXPECT_EQ(lines.size(), c.expected.size());
    }
}
