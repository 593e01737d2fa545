#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Scene;
}

namespace game {

/// What contentcheck says about boss arenas: the third boss's arena lever must not be one the
/// camera puts back on a continue (the pen would open again for good), and no checkpoint or scene
/// trigger may stand where the second boss's projectiles fly, where the barrels of a stack roll or
/// where the pursuer flies, since the rabbit stands there halted.
class BossContentRules final {
public:
    /// An axis-aligned box in world units.
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    };

    static void Check(const engine::Scene& scene, const std::string& file,
                      std::vector<std::string>& problems);

    /// The boxes a barrel thrown from `spawner` (a point) rolls through over `floors` (solid
    /// "Floor" boxes), rolling right when `right`, with radius `radius`, until a box of `sinks`.
    /// Barrels drop onto the floor below, turn at walls and roll off ledges; a way that comes round
    /// again ends the walk.
    static std::vector<Box> BarrelPath(engine::Vec2 spawner, bool right, float radius,
                                       const std::vector<Box>& floors, const std::vector<Box>& sinks);
};

}  // namespace game
