#pragma once
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class Component;

/// Keeps values that Box2D cannot take (NaN, infinities, outlines beyond the world's reach) away
/// from it. Game code that hands the physics such a value gets one logged error per component and
/// kind of value (not one a frame); the value itself never reaches Box2D, which would abort on an
/// assert or turn the body's position into NaN. Internal to the physics wrapper.
class PhysicsRefusals {
public:
    enum Kind : uint8_t {
        Velocity = 1 << 0,
        AngularVelocity = 1 << 1,
        Force = 1 << 2,
        Pose = 1 << 3,      ///< a transform's position or rotation
        Settings = 1 << 4,  ///< gravity scale, friction, bounciness, the project gravity
        Shape = 1 << 5,     ///< a collider's outline after offset, size and scale
        Query = 1 << 6,     ///< a ray cast's or point query's input
        Mass = 1 << 7,
    };

    /// True when `ok`. Otherwise returns false, and the first time `kind` fails for this holder
    /// logs "<typeName> of '<owner's object>': refused <what>; ..." (just "<typeName>: ..." without
    /// an owner: the world itself).
    bool Check(bool ok, Kind kind, const char* typeName, const Component* owner, std::string_view what) {
        return ok || Refuse(kind, typeName, owner, what);
    }

    static bool Finite(float v) { return std::isfinite(v); }
    static bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

private:
    bool Refuse(Kind kind, const char* typeName, const Component* owner, std::string_view what);
    uint8_t reported_ = 0;
};

}  // namespace engine
