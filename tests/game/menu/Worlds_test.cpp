/*
 * Pins the split of levels 1 to 54 into ten worlds of five or six levels, checking each world's
 * two ends and then each level between them against the reverse lookup.
 */
#include "game/menu/Worlds.h"

#include <gtest/gtest.h>

using game::Worlds;

TEST(Worlds, EachWorldHoldsItsLevelsAndEveryLevelOneWorld) {
    const int first[] = {1, 6, 12, 17, 23, 28, 33, 39, 44, 49};
    const int last[] = {5, 11, 16, 22, 27, 32, 38, 43, 48, 54};
    for (int w = 1; w <= Worlds::kCount; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(Worlds::FirstLevel(w), first[w - 1]);
        EXPECT_EQ(Worlds::LastLevel(w), last[w - 1]);
        for (int level = first[w - 1]; level <= last[w - 1]; ++level) EXPECT_EQ(Worlds::Of(level), w);
    }
    // Levels and worlds count from 1, which leaves 0 free to mean outside the range.
    for (int outside : {0, -1, 55}) EXPECT_EQ(Worlds::Of(outside), 0);
    for (int outside : {0, 11}) {
        EXPECT_EQ(Worlds::FirstLevel(outside), 0);
        EXPECT_EQ(Worlds::MedalLevels(outside), 0);
    }
    EXPECT_EQ(Worlds::MedalLevels(1), 5);
    EXPECT_EQ(Worlds::MedalLevels(2), 6);
    EXPECT_EQ(Worlds::MedalLevels(10), 5);  // 49 to 53: the finale does not count
}
