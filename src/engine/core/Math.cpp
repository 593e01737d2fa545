/*
 * Moves a value toward a target as a critically damped spring; the vector form runs the scalar one
 * on each axis with that axis's own velocity.
 */
#include "engine/core/Math.h"

namespace engine {

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                        float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates e^-x. With smoothTime 0.5 and dt 0.1, x is 0.4 and this is about 0.67; from
    // rest at 0 toward 10, the step returns about 0.62.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // Rebased on the clamped distance, so a far target pulls no harder than one maxChange away.
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Do not overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = dt > 0 ? (output - originalTo) / dt : 0.0f;
    }
    return output;
}

Vec3 Vec3::SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt) {
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, dt),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, dt),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, dt)};
}

}  // namespace engine
