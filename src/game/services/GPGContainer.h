#pragma once

namespace game {

/// Identifiers of the game's achievements on the achievements service. They are account
/// configuration and must match the ids in content/achievements.json.
struct GPGContainer {
    static constexpr const char* achievement_first_stage = "achievement_first_stage";
    static constexpr const char* achievement_red_alert_2 = "achievement_red_alert_2";
    static constexpr const char* achievement_frozen_fish = "achievement_frozen_fish";
    static constexpr const char* achievement_angry_dog = "achievement_angry_dog";
    static constexpr const char* achievement_crush_it_1 = "achievement_crush_it_1";
    static constexpr const char* achievement_crush_it_10 = "achievement_crush_it_10";
    static constexpr const char* achievement_crush_it_100 = "achievement_crush_it_100";
    static constexpr const char* achievement_gold_medal_1 = "achievement_gold_medal_1";
    static constexpr const char* achievement_gold_medal_2 = "achievement_gold_medal_2";
    static constexpr const char* achievement_gold_medal_3 = "achievement_gold_medal_3";
    static constexpr const char* achievement_gold_medal_4 = "achievement_gold_medal_4";
    static constexpr const char* achievement_gold_medal_5 = "achievement_gold_medal_5";
    static constexpr const char* achievement_gold_medal_6 = "achievement_gold_medal_6";
    static constexpr const char* achievement_gold_medal_7 = "achievement_gold_medal_7";
    static constexpr const char* achievement_gold_medal_8 = "achievement_gold_medal_8";
    static constexpr const char* achievement_gold_medal_9 = "achievement_gold_medal_9";
    static constexpr const char* achievement_gold_medal_10 = "achievement_gold_medal_10";
    static constexpr const char* achievement_red_alert = "achievement_red_alert";

    /// The achievement that completing `level` earns (levels 1, 11, 22, 32, 43), else null.
    static const char* ForCompletedLevel(int level);
    /// The gold-medal achievement of `world` (1 … 10), else null.
    static const char* GoldMedal(int world);
    /// Every identifier above, in declaration order (null-terminated).
    static const char* const* All();
};

}  // namespace game
