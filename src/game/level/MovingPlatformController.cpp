#include "game/level/MovingPlatformController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace game {

namespace {
/// Points closer than 1e-5 units count as the same place (squared: 1e-10).
bool SamePlace(engine::Vec3 a, engine::Vec3 b) {
    engine::Vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < 9.99999944e-11f;
}

/// Rays across the platform's width when looking for riders: one every 4 units finds a 12-unit
/// rabbit with at least two rays wherever it stands; 256 of them cover a 1000-unit platform.
constexpr float kRaySpacing = 4.0f;
constexpr int kMaxRays = 256;
constexpr int kMaxRiders = 8;
}  // namespace

void MovingPlatformController::Start() {
    targetPosition = transform().position();
    // The surface riders stand on: the first solid collider of the platform or its children.
    std::vector<engine::Collider2D*> colliders;
    gameObject().GetComponentsInChildren<engine::Collider2D>(colliders, true);
    for (engine::Collider2D* c : colliders)
        if (!c->isTrigger) {
            rideSurface = c;
            break;
        }
}

void MovingPlatformController::MovePlatform() {
    engine::Vec3 p = transform().position();
    // Whole tiles, in integers first (wide enough that no designer value overflows).
    const int64_t dx = int64_t(xDirection) * distance * kTile;
    const int64_t dy = int64_t(yDirection) * distance * kTile;
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    if (!state)
        targetPosition = {p.x + fx, p.y + fy, p.z};
    else
        targetPosition = {p.x - fx, p.y - fy, p.z};
    state = !state;
}

void MovingPlatformController::Update() {
    const engine::Vec3 p = transform().position();
    if (SamePlace(p, targetPosition)) return;
    const float t = std::clamp(moveSpeed * engine::Time::deltaTime(), 0.0f, 1.0f);
    engine::Vec3 next;
    if (t >= 1.0f)
        next = {targetPosition.x, targetPosition.y, 0.0f};  // exactly there, not an ulp short
    else
        next = {p.x + (targetPosition.x - p.x) * t, p.y + (targetPosition.y - p.y) * t, 0.0f};
    // Riders are found where the platform stands before this step, then moved with it.
    CarryRiders(next - p);
    transform().SetPosition(next);
}

void MovingPlatformController::CarryRiders(engine::Vec3 step) {
    if (step.x == 0.0f && step.y == 0.0f) return;
    engine::Collider2D* surface = rideSurface.get();
    if (!surface || surface->isTrigger || !surface->isActiveAndEnabled()) return;
    const engine::Bounds b = surface->bounds();
    const float width = b.extents.x * 2.0f;
    const int rays = std::clamp(static_cast<int>(std::ceil(width / kRaySpacing)) + 1, 2, kMaxRays);
    const engine::Rigidbody2D* own = surface->attachedRigidbody();

    // With nothing but the platform itself in the band the rays cover, no ray finds a rider: one
    // look at the band instead of a ray every few units.
    std::array<engine::Collider2D*, kMaxRiders + 1> inBand{};
    const float top = b.center.y + b.extents.y + kRideReach;
    const int found = engine::Physics2D::OverlapArea({b.min().x - 0.1f, b.center.y - 0.1f},
                                                     {b.max().x + 0.1f, top + 0.1f}, inBand);
    bool others = static_cast<size_t>(found) == inBand.size();
    for (int i = 0; i < found && !others; ++i) {
        engine::Collider2D* c = inBand[static_cast<size_t>(i)];
        others = c != surface && (!own || c->attachedRigidbody() != own);
    }
    if (!others) return;

    std::array<engine::Rigidbody2D*, kMaxRiders> riders{};
    int riderCount = 0;
    for (int i = 0; i < rays; ++i) {
        // From inside the platform upward: a ray ignores the collider holding its origin, so the
        // first thing it meets is whatever rests on the top edge.
        const float x = b.min().x + width * (static_cast<float>(i) / static_cast<float>(rays - 1));
        const engine::Vec2 origin{std::clamp(x, b.min().x + 0.01f, b.max().x - 0.01f), b.center.y};
        engine::RaycastHit2D hit = engine::Physics2D::Raycast(origin, {0, 1}, b.extents.y + kRideReach);
        if (!hit) continue;
        engine::Rigidbody2D* rb = hit.collider->attachedRigidbody();
        // Other platforms are never carried; a halted (kinematic) rabbit is.
        if (!rb || rb == own || rb->GetComponent<MovingPlatformController>()) continue;
        if (std::find(riders.begin(), riders.begin() + riderCount, rb) != riders.begin() + riderCount)
            continue;
        if (riderCount < kMaxRiders) riders[static_cast<size_t>(riderCount++)] = rb;
    }
    for (int i = 0; i < riderCount; ++i) {
        engine::Transform& t = riders[static_cast<size_t>(i)]->transform();
        const engine::Vec3 pos = t.position();
        t.SetPosition({pos.x + step.x, pos.y + step.y, pos.z});
    }
}

void MovingPlatformController::Reflect(engine::TypeBuilder<MovingPlatformController>& t) {
    t.field("distance", &MovingPlatformController::distance)
        .field("xDirection", &MovingPlatformController::xDirection)
        .field("yDirection", &MovingPlatformController::yDirection)
        .field("moveSpeed", &MovingPlatformController::moveSpeed)
        .method("MovePlatform", &MovingPlatformController::MovePlatform);
}

}  // namespace game
