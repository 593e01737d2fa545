/*
 * Maps game progress to achievement ids: a completed level or a world number goes in, and an id
 * constant or null comes out. A full list of ids is also available for walking through. The tables
 * are static, so returned pointers stay valid after the call.
 */
#include "game/services/GPGContainer.h"

namespace game {

const char* GPGContainer::ForCompletedLevel(int level) {
    switch (level) {
        case 1:
            return achievement_first_stage;
        case 11:
        case 32:
            return achievement_red_alert_2;
        case 22:
            return achievement_frozen_fish;
        case 43:
            return achievement_angry_dog;
        default:
            // Null means there is nothing to report for this level; ReportLevelCompleted relies on
            // it.
            return nullptr;
    }
}

const char* GPGContainer::GoldMedal(int world) {
    static constexpr const char* kMedals[] = {achievement_gold_medal_1, achievement_gold_medal_2,
                                              achievement_gold_medal_3, achievement_gold_medal_4,
                                              achievement_gold_medal_5, achievement_gold_medal_6,
                                              achievement_gold_medal_7, achievement_gold_medal_8,
                                              achievement_gold_medal_9, achievement_gold_medal_10};
    // Worlds count from 1 and the table from 0, so world 1 reads index 0 and world 10 reads index
    // 9. The range is tested before the table is read, so 0 or 11 gives null.
    return world >= 1 && world <= 10 ? kMedals[world - 1] : nullptr;
}

const char* const* GPGContainer::All() {
    // The closing nullptr marks the end, as callers get a bare pointer without a length. A new id
    // has to go before it, or a loop that stops at null will miss it.
    static constexpr const char* kAll[] = {achievement_first_stage,
                                           achievement_red_alert_2,
                                           achievement_frozen_fish,
                                           achievement_angry_dog,
                                           achievement_crush_it_1,
                                           achievement_crush_it_10,
                                           achievement_crush_it_100,
                                           achievement_gold_medal_1,
                                           achievement_gold_medal_2,
                                           achievement_gold_medal_3,
                                           achievement_gold_medal_4,
                                           achievement_gold_medal_5,
                                           achievement_gold_medal_6,
                                           achievement_gold_medal_7,
                                           achievement_gold_medal_8,
                                           achievement_gold_medal_9,
                                           achievement_gold_medal_10,
                                           achievement_red_alert,
                                           nullptr};
    return kAll;
}

}  // namespace game
