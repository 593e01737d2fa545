#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SceneData.h"
#include "engine/level/LevelReaderRules.h"

namespace engine {

/// Reads level files (content/levels/*.json, format in content/README.md "Levels"): an ASCII tile
/// map for the terrain plus placed prefabs with per-object fields, links and overrides. A level
/// reads into the same `SceneData` as a scene file, so `SceneLoader` and `SceneManager` load a
/// level like any scene (a build-list entry may be "levels/level1.json").
///
/// The terrain becomes one "Terrain" object per collider tag ("Floor" by default) holding the
/// merged boxes (`LevelTileMerge`), and a "Tiles" object whose children draw the tiles, one tiled
/// sprite per run of equal tiles in a map line, with the ground drawn on beyond the map's edges. Every
/// problem is one line naming the file, the line and column (and for map problems the map line and column)
/// and the problem.
class LevelLoader {
public:
    /// World units that terrain boxes pull back from a wall they meet (see `LevelTileMerge`); more
    /// than the physics skin keeps apart, so a body on the floor never touches the pulled-back box.
    static constexpr float kSeamInset = 0.5f;
    /// The tile size when a level gives none (world units).
    static constexpr float kDefaultTileSize = 18.0f;
    /// The smallest tile size a level may give: terrain boxes pull back `kSeamInset` from the walls
    /// they meet, and a one-cell ledge must keep at least half its width.
    static constexpr float kMinTileSize = 4 * kSeamInset;
    /// The largest tile size a level may give (world units; the camera shows about 267 across).
    static constexpr float kMaxTileSize = 1000.0f;
    /// Cells of ground ("Floor" tiles) drawn on beyond the map (pictures only, no colliders): the edge
    /// columns repeat this far sideways, and the bottom line's fill reaches this far down.
    static constexpr size_t kEarthBeyondCells = 40;

    /// Sets the game's rules for level files (see `LevelReaderRules`). Main thread, at start-up,
    /// before any level loads (background loads read them).
    static void SetRules(LevelReaderRules rules);
    /// The rules in force.
    static const LevelReaderRules& Rules();

    /// True when `json` is a level rather than a plain scene: an object with a "map" key.
    static bool IsLevel(const SceneData::Json& json);
    /// Checks a parsed level file and turns it into scene data; null with `error` set on failure.
    /// `text` is the file's text (for line numbers), `file` names it in messages. Reads prefab
    /// files from the content folder; touches no object or asset, so it may run on any thread.
    static std::unique_ptr<SceneData> ReadLevel(std::string_view text, const SceneData::Json& json,
                                                const std::string& file, std::string& error);
};

}  // namespace engine
