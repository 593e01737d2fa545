#pragma once
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

/// Checks a menu scene's world map against the game's world table, as content: a flag for every
/// level 1 … 54, each once, standing at its own waypoint in path order, tagged and with a collider
/// for the marker to meet; one stage counter per world with that world's levels; ten rest
/// positions for the scroller and ten medals. What loading cannot see (it checks each value alone).
class MapCheck {
public:
    /// One line per problem in `scene` (built; it need not be live), naming the object; empty when
    /// the map is sound.
    static std::vector<std::string> Run(const engine::Scene& scene);
    /// Builds the build list's menu scene (index 1) and checks it; each line starts with its file.
    /// Main thread, with an Engine alive and every component type registered.
    static std::vector<std::string> RunMenuScene();
};

}  // namespace game
