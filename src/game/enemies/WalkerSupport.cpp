/*
 * Holds stateless helpers for walking bodies: one mirrors the body to show its facing, the others
 * place two downward rays at its feet, cast them and judge the ground they hit. Results go back
 * through reference parameters, so callers own the origins and hits.
 */
#include "game/enemies/WalkerSupport.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"

namespace game {

// The x and y scale are forced to size 1, so any other size set on the body is lost; z is kept.
int32_t WalkerSupport::Face(engine::Transform& body, bool faceRight) {
    const float x = faceRight ? -1.0f : 1.0f;
    const engine::Vec3 s = body.localScale();
    // Writing the same scale again would still count as a move and make the physics place the body
    // anew every frame.
    if (s.x != x || s.y != 1.0f) body.SetLocalScale({x, 1.0f, s.z});
    return faceRight ? 1 : -1;
}

void WalkerSupport::FootOrigins(const engine::Transform& body, engine::Vec2& leftOrigin,
                                engine::Vec2& rightOrigin) {
    const engine::Vec2 p = body.position().xy();
    leftOrigin = {p.x - kFootSpread, p.y - kFootDrop};
    rightOrigin = {p.x + kFootSpread, p.y - kFootDrop};
}

void WalkerSupport::FootRays(const engine::Transform& body, float length, engine::Vec2& leftOrigin,
                             engine::Vec2& rightOrigin, engine::RaycastHit2D& leftHit,
                             engine::RaycastHit2D& rightHit) {
    FootOrigins(body, leftOrigin, rightOrigin);
    DownRays(leftOrigin, rightOrigin, length, leftHit, rightHit);
}

void WalkerSupport::DownRays(engine::Vec2 leftOrigin, engine::Vec2 rightOrigin, float length,
                             engine::RaycastHit2D& leftHit, engine::RaycastHit2D& rightHit) {
    // Both rays share one look at the physics world (a little wider than they reach).
    const engine::Vec2 pad{1, 1};
    // For a body at (10, 10) the origins are (6, 4) and (14, 4); with length 3 the prepared box
    // runs from (5, 0) to (15, 5).
    engine::Physics2D::PrepareRaycasts(
        engine::Vec2{std::min(leftOrigin.x, rightOrigin.x), std::min(leftOrigin.y, rightOrigin.y) - length} -
            pad,
        engine::Vec2{std::max(leftOrigin.x, rightOrigin.x), std::max(leftOrigin.y, rightOrigin.y)} + pad);
    leftHit = engine::Physics2D::Raycast(leftOrigin, {0, -1}, length);
    rightHit = engine::Physics2D::Raycast(rightOrigin, {0, -1}, length);
}

bool WalkerSupport::BothOnFloor(const engine::RaycastHit2D& leftHit, const engine::RaycastHit2D& rightHit) {
    // Both hits are tested before either collider is touched, since a ray that met nothing has no
    // collider to ask. One foot over a gap is enough for false.
    return leftHit && rightHit && leftHit.collider->gameObject().CompareTag("Floor") &&
           rightHit.collider->gameObject().CompareTag("Floor");
}

}  // namespace game
