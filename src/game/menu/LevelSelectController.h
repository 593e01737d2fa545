#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

namespace game {

class SelectLevel;

/// Moves the map's marker along the path of waypoints to `target`: at once (a freshly loaded map)
/// or walking waypoint by waypoint, faster the more waypoints lie ahead.
class LevelSelectController final : public engine::Behaviour {
public:
    /// The marker's path in path order: level waypoints and the points between them.
    std::vector<engine::Ref<engine::GameObject>> wayPoints;

private:
    int currentTarget = 0;
    int currentPosition = 0;
    int direction = 0;

public:
    /// Index of the waypoint the marker must reach.
    int target = 0;
    engine::Ref<engine::GameObject> player;
    /// Base walking speed, world units per second.
    float playerSpeed = 10.0f;

private:
    float distanceFactor = 0.0f;

public:
    /// True: the marker jumps to `target` at once; false: it walks.
    bool instantMovement = true;
    engine::Ref<engine::ParticleSystem> dust_runParticle;

    /// The marker stands this far above its waypoint.
    static constexpr float kStandHeight = 5.0f;

    /// True while the marker has not reached `target`.
    bool walking() const { return currentPosition != target; }
    int position() const { return currentPosition; }
    /// The level of the flag at waypoint `target`, or 0 when no flag stands there.
    int TargetLevel() const;
    /// The waypoint index of `level`'s flag, or -1 when the map has no flag for it.
    int WayPointOf(int level) const;
    /// Walks the marker to the level `steps` after (or, negative, before) the level it goes to,
    /// within the map's levels. False when there is no such level.
    bool StepLevel(int steps);
    /// Walks the marker to the first level of the next (+1) or previous (−1) world; within the
    /// first world going back goes to level 1. False when it is already there or has no world.
    bool StepWorld(int steps);
    /// Walks the marker to `level`'s flag; false when the map has none.
    bool WalkToLevel(int level);

    static void Reflect(engine::TypeBuilder<LevelSelectController>& t);

private:
    void Awake() override;
    void Start() override;
    void Update() override;
    void PlayerSmoothMovement();
    void PlayerInstantMovement();
    void FindFlags();
    engine::GameObject* WayPoint(int index) const;

    engine::Ref<engine::Animator> anim;
    /// Flags of the map by level number (index = level; null where the map has no flag).
    std::vector<engine::Ref<SelectLevel>> flags;
    bool flagsFound = false;
};

}  // namespace game
