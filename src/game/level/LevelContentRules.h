#pragma once
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

/// The game's own checks of its levels, run by `contentcheck` (and the content tests) on every
/// scene and level that loads (listed in `game::AddContentRules`).
struct LevelContentRules {
    /// Every hazard (an object tagged "Obstacle" or "Enemy") in plain sight: no decoration may
    /// overlap it. A decoration is scenery drawn among the level's objects: an object whose parts
    /// are all untagged, that draws at least one sprite outside the "Background" and "Terrain"
    /// layers and has no solid collider (a bush, a rope, a sign, a lever). Trees, hills and clouds
    /// draw behind everything and may stand anywhere. One line per overlap, naming both objects.
    static void HazardsInSight(const std::string& file, int buildIndex, const engine::Scene& scene,
                               std::vector<std::string>& problems);
};

}  // namespace game
