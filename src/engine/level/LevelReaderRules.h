#pragma once
#include <string>
#include <vector>

namespace engine {

/// What a game asks of its level files beyond tile maps and placements: the level reader knows no
/// game of its own, so the game hands it these rules at start-up (`LevelLoader::SetRules`). The
/// defaults ask nothing: any positive level number, no "checkpoint" key, no required objects.
struct LevelReaderRules {
    /// Highest "number" a level may give (1 to this); 0 allows any positive number.
    int maxLevelNumber = 0;
    /// Build index of level 1 (level n stands at build index n - 1 + this), checked by the content
    /// check for levels in the build list; -1 checks nothing.
    int firstLevelBuildIndex = -1;
    /// A placed object's "checkpoint" may be 1 to this; 0 refuses the key.
    int maxCheckpoints = 0;
    /// The tag checkpoint n gets, with "{n}" standing for its number ("Checkpoint_{n}").
    std::string checkpointTag;
    /// The root field that a checkpoint placement sets to its number; the prefab must have it.
    std::string checkpointField;
    /// A root field that every placement which has it and does not set it gets the level's
    /// "number" in (so a level number written once reaches the portal).
    std::string levelNumberField;

    /// Objects a level must hold, found by tag anywhere in its placements.
    struct RequiredTag {
        std::string tag;
        /// Names the object in messages ("rabbit" gives "no rabbit", "2 rabbits").
        std::string noun;
        /// Exactly one, or at least one.
        bool exactlyOne = false;
    };
    std::vector<RequiredTag> requiredTags;
};

}  // namespace engine
