#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
class Collider2D;
}

namespace game {

/// A platform that glides between where it stands and a place a whole number of 18-unit tiles
/// away, each time its lever (or the third boss) orders a move. It slows down as it nears the
/// target: `moveSpeed` is an approach rate per second, not a speed.
///
/// Bodies standing on its solid collider ride along: each frame it moves, whatever rests on its
/// top edge is moved by the same step, so the rabbit neither sinks into a rising platform nor is
/// left hanging in the air by a sinking or sliding one.
class MovingPlatformController final : public engine::Behaviour {
public:
    /// One move is `xDirection` × `distance` × 18 units along x and `yDirection` × `distance` × 18
    /// along y.
    int distance = 0;
    int xDirection = 0;
    int yDirection = 0;
    float moveSpeed = 0;

private:
    engine::Vec3 targetPosition{};
    bool state = false;

public:
    /// Orders the next move, measured from where the platform is now (also mid-travel), and flips
    /// the direction of the move after it.
    void MovePlatform();

    /// Where the platform is heading (world units).
    engine::Vec3 GetTargetPosition() const { return targetPosition; }
    /// False: the next move goes along (+x/yDirection); true: it goes back.
    bool GetState() const { return state; }

    /// World units per tile: moves are whole tiles.
    static constexpr int kTile = 18;
    /// How far above the platform's top edge a body still counts as standing on it (world units).
    static constexpr float kRideReach = 2.0f;

    static void Reflect(engine::TypeBuilder<MovingPlatformController>& t);

private:
    void Start() override;
    void Update() override;
    void CarryRiders(engine::Vec3 step);

    engine::Ref<engine::Collider2D> rideSurface;
};

}  // namespace game
