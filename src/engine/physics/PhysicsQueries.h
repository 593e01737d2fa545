#pragma once
#include <span>

#include <box2d/b2_math.h>

#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;

namespace engine {

class Collider2D;
class RayCache;

/// The Box2D queries behind `Physics2D` (world units in, world units out). The caller syncs first.
class PhysicsQueries {
public:
    /// An "infinite" ray is cut here (world units), far beyond any level.
    static constexpr float kMaxRayDistance = 1.0e5f;
    /// A ray as it is cast: its unit direction, its ends in Box2D metres (`to` is `from` for a ray
    /// of no length) and whether there is anything to cast.
    struct Ray {
        Vec2 origin, d;
        float distance = 0;
        b2Vec2 from{0, 0}, to{0, 0};
        bool empty = true;
    };
    static Ray MakeRay(Vec2 origin, Vec2 direction, float distance);
    /// Nearest hit along the ray; see `Physics2D::Raycast` for the rules. With a cache, a cast inside
    /// the box it gathered tests only what is there (the same hits).
    static RaycastHit2D Raycast(b2World& world, Vec2 origin, Vec2 direction, float distance, int layerMask,
                                int ignoreLayer, bool hitTriggers, RayCache* cache = nullptr) {
        return Raycast(world, MakeRay(origin, direction, distance), layerMask, ignoreLayer, hitTriggers,
                       cache);
    }
    static RaycastHit2D Raycast(b2World& world, const Ray& ray, int layerMask, int ignoreLayer,
                                bool hitTriggers, RayCache* cache = nullptr);
    /// The collider containing `point` nearest the camera (smallest z; among equals the one
    /// enabled last), or null.
    static Collider2D* TopAt(b2World& world, Vec2 point, int layerMask, int ignoreLayer,
                             bool includeTriggers);
    /// The colliders whose outlines overlap the box, at most `out.size()`; returns how many.
    static int InArea(b2World& world, Vec2 min, Vec2 max, std::span<Collider2D*> out, int layerMask,
                      int ignoreLayer, bool includeTriggers);
};

}  // namespace engine
