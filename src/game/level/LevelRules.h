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

    /// The build index of level `level` (1..kLevelCount).
    static constexpr int BuildIndexOf(int level) { return level - 1 + kFirstLevelBuildIndex; }
    /// The rules in the level reader's terms.
    static engine::LevelReaderRules ForLevelReader();
    /// Hands the rules to the level reader. Main thread, at start-up, before any level loads.
    static void Install();
};

}  // namespace game
