#pragma once
#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

// Internal to the physics wrapper: the only place where world units meet Box2D metres.
namespace engine::physics_units {

/// World units per Box2D metre. The rabbit's collider (about 12 x 16 units) is then about 0.75 x 1 m,
/// an 18-unit tile 1.125 m and the ~267-unit camera view 16.7 m: well inside the 0.1 m .. 10 m range
/// Box2D is tuned for. A power of two, so the conversion is exact in binary floating point (a position
/// written to a body and read back is bit-identical).
///
/// Speed limit: Box2D moves a body at most b2_maxTranslation = 2 m per step. At 16 units per metre
/// and the 1/60 s fixed step that is 32 units per step = 1920 u/s. The rabbit's fastest motion
/// (~700 u/s) uses 11.7 units = 0.73 m per step, 36 % of the limit, and a 1500 u/s body still moves
/// freely. Free fall at gravity scale 80 (784.8 u/s^2) reaches 1920 u/s only after 2.45 s and 2349
/// units of drop, longer than anything falls in a level (the dead rabbit turns kinematic after 1 s).
///
/// Skin: Box2D keeps polygons b2_polygonRadius = 0.01 m = 0.16 units apart, so a box resting on a box
/// floats 0.16..0.24 units above it; ray casts ignore the skin and see the exact outline.
inline constexpr float kUnitsPerMetre = 16.0f;
inline constexpr float kMetresPerUnit = 1.0f / kUnitsPerMetre;
/// The fastest speed, in world units per second, that must pass Box2D's per-step clamp unchanged.
inline constexpr float kFastestBodySpeed = 1500.0f;
inline constexpr float kFixedStep = kFixedDeltaTime;
static_assert(b2_maxTranslation * kUnitsPerMetre / kFixedStep >= kFastestBodySpeed,
              "Box2D would clamp the game's fastest bodies: raise kUnitsPerMetre");

inline b2Vec2 ToB2(Vec2 v) {
    return {v.x * kMetresPerUnit, v.y * kMetresPerUnit};
}
inline Vec2 FromB2(const b2Vec2& v) {
    return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}
inline float ToMetres(float units) {
    return units * kMetresPerUnit;
}
inline float ToUnits(float metres) {
    return metres * kUnitsPerMetre;
}

}  // namespace engine::physics_units
