#pragma once
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {

/// The test every stompable enemy makes on solid contact with the rabbit, and what a stomp counts.
class StompRule final {
public:
    /// The walking enemy's limit: a landing at most this far from straight above stomps it.
    static constexpr float kWalkerLimit = 35.0f;
    /// The spike enemy's limit.
    static constexpr float kSpikeEnemyLimit = 45.0f;

    /// Degrees between `up` and the direction from `enemy` to `rabbit` (0 when either is too
    /// short to have a direction).
    static float Angle(engine::Vec2 enemy, engine::Vec2 up, engine::Vec2 rabbit);
    /// True when the rabbit at `rabbit` lands on the enemy `enemy` from within `limit` degrees of its
    /// up direction; the limit itself counts.
    static bool IsStomp(const engine::GameObject& enemy, const engine::GameObject& rabbit, float limit);
    /// One more defeated enemy in the store, then the enemy achievements are checked.
    static void CountDefeat();
};

}  // namespace game
