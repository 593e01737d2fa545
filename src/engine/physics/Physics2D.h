#pragma once
#include <functional>
#include <limits>
#include <span>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;

/// Static access to the current engine's 2D physics (world units, degrees). Main thread only.
/// Every query first brings transform changes made by game code to the simulation.
class Physics2D {
public:
    /// Every layer.
    static constexpr int AllLayers = ~0;
    /// Every layer but "Ignore Raycast" (layer 2); that layer is never seen by queries anyway.
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    /// The nearest collider along the ray from `origin` in `direction` (any length, normalised here)
    /// over `distance` world units: point, outward normal, distance and fraction of the ray. A hit at
    /// exactly `distance` counts. Triggers, colliders that contain the origin, layers outside
    /// `layerMask` and the layer "Ignore Raycast" are not hit. No hit without a running engine, for a
    /// zero direction or for a distance <= 0.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = Infinity,
                                int layerMask = DefaultRaycastLayers);
    /// A hint for the ray casts that follow: those that start and end inside the box from `min` to
    /// `max` (world units) share one search of the physics world, until the next physics step or
    /// change to it. What every cast finds is the same with or without it; a cast outside the box
    /// works as before. For a burst of short casts around one place (a body's probes).
    static void PrepareRaycasts(Vec2 min, Vec2 max);
    /// The collider containing the world point that is on top (nearest the camera: the smallest
    /// z; among equals the one enabled last), or null. Triggers count only when queries hit triggers.
    static Collider2D* OverlapPoint(Vec2 point, int layerMask = DefaultRaycastLayers);
    /// The colliders whose outlines overlap the axis-aligned box from `min` to `max` (world units;
    /// touching counts), at most `out.size()` of them, written to `out` in no particular order;
    /// returns how many. Triggers count only when queries hit triggers; layers outside `layerMask`
    /// and "Ignore Raycast" never. Allocates nothing.
    static int OverlapArea(Vec2 min, Vec2 max, std::span<Collider2D*> out,
                           int layerMask = DefaultRaycastLayers);

    /// Project gravity in world units / s^2; default (0, -9.81), scaled per body by its gravity scale.
    static Vec2 gravity();
    static void SetGravity(Vec2 unitsPerSecondSquared);
    /// Whether ray casts and OverlapPoint see triggers (project setting, default false).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    /// Pushes pending transform changes to the simulation now (queries do this by themselves).
    static void SyncTransforms();

    /// Converts a pointer position (pixels, origin bottom-left) to world units for presses on
    /// colliders. When set, it replaces the default (the main camera's ScreenToWorldPoint, or the
    /// identity where no camera exists).
    static std::function<Vec2(Vec2)> screenToWorld;
    static Vec2 ScreenToWorld(Vec2 pixels);
};

}  // namespace engine
