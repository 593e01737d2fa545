/*
 * Forwards static physics calls to the current PhysicsWorld after checking that an engine exists.
 * Without one, queries give an empty result and setters do nothing. The point and area queries
 * read the world's trigger setting at each call and pass it on as an argument.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

std::function<Vec2(Vec2)> Physics2D::screenToWorld;

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, int layerMask) {
    if (!Engine::Exists()) return {};
    return PhysicsWorld::Get().Raycast(origin, direction, distance, layerMask);
}

void Physics2D::PrepareRaycasts(Vec2 min, Vec2 max) {
    if (!Engine::Exists()) return;
    PhysicsWorld::Get().PrepareRaycasts(min, max);
}

Collider2D* Physics2D::OverlapPoint(Vec2 point, int layerMask) {
    if (!Engine::Exists()) return nullptr;
    PhysicsWorld& w = PhysicsWorld::Get();
    return w.OverlapPoint(point, layerMask, w.queriesHitTriggers);
}

int Physics2D::OverlapArea(Vec2 min, Vec2 max, std::span<Collider2D*> out, int layerMask) {
    if (!Engine::Exists()) return 0;
    PhysicsWorld& w = PhysicsWorld::Get();
    return w.OverlapArea(min, max, out, layerMask, w.queriesHitTriggers);
}

Vec2 Physics2D::gravity() {
    // The fallback equals the documented project default, so code that reads gravity before an
    // engine runs gets a usable value.
    return Engine::Exists() ? PhysicsWorld::Get().gravity() : Vec2{0, -9.81f};
}

void Physics2D::SetGravity(Vec2 g) {
    // Without an engine the value is dropped, not kept for a later one.
    if (Engine::Exists()) PhysicsWorld::Get().SetGravity(g);
}

bool Physics2D::queriesHitTriggers() {
    return Engine::Exists() && PhysicsWorld::Get().queriesHitTriggers;
}

void Physics2D::SetQueriesHitTriggers(bool value) {
    if (Engine::Exists()) PhysicsWorld::Get().queriesHitTriggers = value;
}

void Physics2D::SyncTransforms() {
    if (Engine::Exists()) PhysicsWorld::Get().SyncTransforms();
}

Vec2 Physics2D::ScreenToWorld(Vec2 pixels) {
    // An installed function wins even when a main camera exists. With neither, pixels count as
    // world units: (120, 80) comes back as (120, 80).
    if (screenToWorld) return screenToWorld(pixels);
    if (const Camera* cam = Camera::main()) {
        Vec3 w = cam->ScreenToWorldPoint({pixels.x, pixels.y, 0});
        return {w.x, w.y};
    }
    return pixels;
}

}  // namespace engine
