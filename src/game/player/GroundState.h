#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit2D.h"

namespace game {

/// The rabbit's sense of its surroundings: short ray probes cast once per physics step that report
/// ground below, a wall in front, a wall behind and a ceiling above. Only "Floor" surfaces count.
/// Owned by `PlayerController` (as `PlayerController::GroundState`); a plain class, not a component.
class GroundState {
public:
    /// An unbound record (every flag false); the rabbit replaces it when its component is created.
    GroundState() = default;
    /// Sizes the probes from the first 2D collider of `playerRef` (its body collider), once.
    explicit GroundState(engine::GameObject* playerRef);

    /// Tells the physics where this step's probes will be cast, so they share one search of it
    /// (what each probe finds does not change).
    void PrepareProbes() const;
    void isGround();
    void isBackWall();
    void isFrontWall();
    bool isFrontWallTop();
    bool isFrontWallCenter();
    bool isFrontWallDown();
    void isCeiling();

private:
    engine::Ref<engine::GameObject> player;
    float width = 0;
    float height = 0;
    float length = 2;

public:
    int faceInt = 1;

private:
    engine::RaycastHit2D back_top_hit, back_cen_hit, back_dow_hit;
    engine::RaycastHit2D bottom1_hit, bottom2_hit, bottom3_hit;
    engine::RaycastHit2D top1_hit, top2_hit;
    engine::RaycastHit2D front_top_hit, front_cen_hit, front_dow_hit;
    engine::Vec2 front_top_pos, front_cen_pos, front_dow_pos;
    engine::Vec2 back_top_pos, back_cen_pos, back_dow_pos;
    engine::Vec2 bottom1_pos, bottom2_pos, bottom3_pos;
    engine::Vec2 top1_pos, top2_pos;

public:
    bool frontWallTouch = false;
    bool backWallTouch = false;
    bool ceilingTouch = false;
    bool groundTouch = false;

private:
    /// The rabbit's position now, or false when it is gone.
    bool Position(engine::Vec2& out) const;
};

}  // namespace game
