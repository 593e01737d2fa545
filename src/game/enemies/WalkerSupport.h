#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {
class Transform;
}

namespace game {

/// What the walking enemy and the barrel share: facing by horizontal scale and the two foot rays.
class WalkerSupport final {
public:
    /// Half the distance between the two foot rays, and how far below the centre they start.
    static constexpr float kFootSpread = 4.0f;
    static constexpr float kFootDrop = 6.0f;

    /// Faces the body right (scale (-1, 1); its art faces left) or left (scale (1, 1)) and returns
    /// the facing sign, +1 right, -1 left. The scale is only written when it changes.
    static int32_t Face(engine::Transform& body, bool faceRight);
    /// The two foot rays' origins: 4 units each side of the centre, 6 below it.
    static void FootOrigins(const engine::Transform& body, engine::Vec2& leftOrigin,
                            engine::Vec2& rightOrigin);
    /// Casts the two foot rays straight down over `length` from 4 units each side of the centre,
    /// 6 below it; stores their origins and hits.
    static void FootRays(const engine::Transform& body, float length, engine::Vec2& leftOrigin,
                         engine::Vec2& rightOrigin, engine::RaycastHit2D& leftHit,
                         engine::RaycastHit2D& rightHit);
    /// Casts two rays straight down over `length` from the given origins, sharing one look at what
    /// lies around them.
    static void DownRays(engine::Vec2 leftOrigin, engine::Vec2 rightOrigin, float length,
                         engine::RaycastHit2D& leftHit, engine::RaycastHit2D& rightHit);
    /// Both rays stand on ground tagged "Floor".
    static bool BothOnFloor(const engine::RaycastHit2D& leftHit, const engine::RaycastHit2D& rightHit);
};

}  // namespace game
