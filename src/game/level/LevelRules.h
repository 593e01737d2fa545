#pragma once

namespace engine {
struct LevelReaderRules;
}

namespace game {

/// What the game asks of every level: 54 levels, level n at build index n + 1 (after the boot and
/// menu scenes); up to three checkpoints, numbered in course order and tagged "Checkpoint_1" to
/// "Checkpoint_3" for the rabbit to find; exactly one rabbit ("MPlayer") and a portal ("Portal");
/// the level's number written once reaches the portal's `sceneNumber`.
struct LevelRules {
    static constexpr int kLevelCount = 54;
    static constexpr int kCheckpoints = 3;
    static constexpr int kFirstLevelBuildIndex = 2;

    static constexpr int kWorldCount = 10;

    /// The build index of level `level` (1..kLevelCount).
    static constexpr int BuildIndexOf(int level) { return level - 1 + kFirstLevelBuildIndex; }
    /// The level at build index `buildIndex`, or 0 for the boot and menu scenes and any index
    /// beyond the last level.
    static constexpr int LevelAt(int buildIndex) {
        const int level = buildIndex - kFirstLevelBuildIndex + 1;
        return level >= 1 && level <= kLevelCount ? level : 0;
    }
    /// The world (1..kWorldCount) that level `level` belongs to, or 0 for a number that is no level.
    /// Worlds hold 5 or 6 levels: 1–5, 6–11, 12–16, 17–22, 23–27, 28–32, 33–38, 39–43, 44–48, 49–54.
    static constexpr int WorldOf(int level) {
        constexpr int kLastLevel[kWorldCount] = {5, 11, 16, 22, 27, 32, 38, 43, 48, 54};
        if (level < 1 || level > kLevelCount) return 0;
        int world = 1;
        while (level > kLastLevel[world - 1]) ++world;
        return world;
    }
    /// The rules in the level reader's terms.
    static engine::LevelReaderRules ForLevelReader();
    /// Hands the rules to the level reader. Main thread, at start-up, before any level loads.
    static void Install();
};

}  // namespace game
