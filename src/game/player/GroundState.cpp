#include "game/player/GroundState.h"

#include "engine/physics/Collider2D.h"
#include "engine/physics/DebugDraw.h"
#include "engine/physics/Physics2D.h"

namespace game {

namespace {

// One probe: the nearest collider on the ray decides, so anything standing in front of a floor
// (an enemy, a hazard) hides it.
bool Probe(engine::Vec2 origin, engine::Vec2 direction, float distance, engine::RaycastHit2D& hit) {
    hit = engine::Physics2D::Raycast(origin, direction, distance);
    const bool floor = hit && hit.collider->gameObject().CompareTag("Floor");
    // Shown by the window's F3 overlay: green where the probe finds floor, red where it does not.
    engine::DebugDraw::Line(origin, origin + direction * distance,
                            floor ? engine::Color{0.2f, 1, 0.3f, 1} : engine::Color{1, 0.3f, 0.2f, 1}, 0.02f);
    return floor;
}

}  // namespace

GroundState::GroundState(engine::GameObject* playerRef) : player(playerRef) {
    if (playerRef) {
        if (auto* coll = playerRef->GetComponent<engine::Collider2D>()) {
            engine::Bounds b = coll->bounds();
            width = b.extents.x + 0.1f;
            height = b.extents.y + 0.2f - coll->offset->y;
        }
    }
    length = 2;
    faceInt = 1;
}

bool GroundState::Position(engine::Vec2& out) const {
    engine::GameObject* p = player.get();
    if (!p) return false;
    out = p->transform().position().xy();
    return true;
}

void GroundState::PrepareProbes() const {
    engine::Vec2 p;
    if (!Position(p)) return;
    // Every probe starts within the rabbit's box widened by a little and reaches `length` at most.
    const engine::Vec2 reach{width + length + 1, height + length + 1};
    engine::Physics2D::PrepareRaycasts(p - reach, p + reach);
}

void GroundState::isGround() {
    engine::Vec2 p;
    if (!Position(p)) return;
    const engine::Vec2 down{0, -1};
    bottom1_pos = {p.x, p.y - height};
    bottom2_pos = {p.x + (width - 0.2f), p.y - height};
    bottom3_pos = {p.x - (width - 0.2f), p.y - height};
    bool b1 = Probe(bottom1_pos, down, length, bottom1_hit);
    bool b2 = Probe(bottom2_pos, down, length, bottom2_hit);
    bool b3 = Probe(bottom3_pos, down, length, bottom3_hit);
    groundTouch = b1 || b2 || b3;
}

void GroundState::isBackWall() {
    engine::Vec2 p;
    if (!Position(p)) return;
    const float f = static_cast<float>(faceInt);
    const engine::Vec2 dir{-f, 0};
    back_top_pos = {p.x - width * f, p.y + height - 1};
    back_cen_pos = {p.x - width * f, p.y};
    back_dow_pos = {p.x - width * f, p.y - height + 0.2f};
    bool t = Probe(back_top_pos, dir, length, back_top_hit);
    bool c = Probe(back_cen_pos, dir, length, back_cen_hit);
    bool d = Probe(back_dow_pos, dir, length, back_dow_hit);
    backWallTouch = t || c || d;
}

void GroundState::isFrontWall() {
    engine::Vec2 p;
    if (!Position(p)) return;
    // The lower probe alone is a wall; the upper one counts together with the centre probe, or on
    // its own when no ceiling was sensed (so a low ceiling edge is not mistaken for a wall).
    if (isFrontWallDown()) {
        frontWallTouch = true;
        return;
    }
    if (!isFrontWallTop()) {
        frontWallTouch = false;
        return;
    }
    frontWallTouch = !ceilingTouch || isFrontWallCenter();
}

bool GroundState::isFrontWallTop() {
    engine::Vec2 p;
    if (!Position(p)) return false;
    const float f = static_cast<float>(faceInt);
    front_top_pos = {p.x + width * f, p.y + height - 1};
    return Probe(front_top_pos, {f, 0}, length / 2, front_top_hit);
}

bool GroundState::isFrontWallCenter() {
    engine::Vec2 p;
    if (!Position(p)) return false;
    const float f = static_cast<float>(faceInt);
    front_cen_pos = {p.x + width * f, p.y};
    return Probe(front_cen_pos, {f, 0}, length / 2, front_cen_hit);
}

bool GroundState::isFrontWallDown() {
    engine::Vec2 p;
    if (!Position(p)) return false;
    const float f = static_cast<float>(faceInt);
    front_dow_pos = {p.x + width * f, p.y - height + 0.2f};
    return Probe(front_dow_pos, {f, 0}, length / 2, front_dow_hit);
}

void GroundState::isCeiling() {
    engine::Vec2 p;
    if (!Position(p)) return;
    const engine::Vec2 up{0, 1};
    top1_pos = {p.x + (width - 0.2f), p.y + (height - 1)};
    top2_pos = {p.x - (width - 0.2f), p.y + (height - 1)};
    bool c1 = Probe(top1_pos, up, length / 5, top1_hit);
    bool c2 = Probe(top2_pos, up, length / 5, top2_hit);
    ceilingTouch = c1 || c2;
}

}  // namespace game
