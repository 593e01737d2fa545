/*
 * Casts a pair of downward foot rays only when their result is asked for. Aim stores the request,
 * and the first read through any accessor runs it once, so later reads reuse the same hits.
 */
#include "game/enemies/FootContact.h"

#include "engine/core/FieldTraits.h"
#include "engine/physics/Physics2D.h"
#include "game/enemies/WalkerSupport.h"

namespace game {

void FootContact::Aim(engine::Vec2 leftOrigin, engine::Vec2 rightOrigin, float length) {
    left_ = leftOrigin;
    right_ = rightOrigin;
    length_ = length;
    aimed_ = true;
}

void FootContact::Resolve() const {
    if (!aimed_) return;
    // Cleared before casting, so one aim costs at most one pair of rays.
    aimed_ = false;
    leftHit_ = engine::Physics2D::Raycast(left_, {0, -1}, length_);
    rightHit_ = engine::Physics2D::Raycast(right_, {0, -1}, length_);
    value_ = WalkerSupport::BothOnFloor(leftHit_, rightHit_);
}

FootContact::operator bool() const {
    Resolve();
    return value_;
}

const engine::RaycastHit2D& FootContact::leftHit() const {
    Resolve();
    return leftHit_;
}

const engine::RaycastHit2D& FootContact::rightHit() const {
    Resolve();
    return rightHit_;
}

}  // namespace game

std::string engine::FieldTraits<game::FootContact>::Load(game::FootContact& out, const void* json,
                                                         LoadContext& ctx) {
    bool value = true;
    std::string error = FieldTraits<bool>::Load(value, json, ctx);
    // Assigning also drops a pending aim; on a load error the target keeps its old state.
    if (error.empty()) out = value;
    return error;
}
