/*
 * Answers ray, point and box queries on a Box2D world. Inputs are converted to metres, a callback
 * object filters the fixtures found by layer and trigger state, and hits come back as colliders,
 * with ray results in world units. A ray takes the cache's answer if it can give one and otherwise
 * goes through the world. Point and box queries collect candidates by bounding box, then test the
 * exact shape.
 */
#include "engine/physics/PhysicsQueries.h"

#include <algorithm>

#include <box2d/box2d.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/RayCache.h"

namespace engine {
using namespace physics_units;

namespace {
// The cast is unchecked: every fixture in a queried world must carry its Collider2D pointer as
// user data.
Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// The range test must precede the shift, which is undefined for a negative layer or one of 32 and
// above. ignoreLayer wins over the mask: even with mask ~0 that layer stays hidden.
bool LayerVisible(int layer, int mask, int ignoreLayer) {
    return layer >= 0 && layer < 32 && layer != ignoreLayer && (static_cast<uint32_t>(mask) >> layer & 1u);
}

// What a ray counts: solid fixtures (and triggers when asked) on the layers it looks at.
struct RayFilter {
    int mask, ignoreLayer;
    bool hitTriggers;
    bool Counts(b2Fixture* f) const {
        if (f->IsSensor() && !hitTriggers) return false;
        return LayerVisible(ColliderOf(f)->gameObject().layer(), mask, ignoreLayer);
    }
    // Counts in the plain function form that RayCache takes, so cached and uncached casts filter
    // alike. `filter` must point to a RayFilter.
    static bool CountsIn(const void* filter, b2Fixture* f) {
        return static_cast<const RayFilter*>(filter)->Counts(f);
    }
};

class ClosestRay final : public b2RayCastCallback {
public:
    explicit ClosestRay(const RayFilter& filter) : filter_(filter) {}
    RayCache::Hit hit;

    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& n, float fr) override {
        // -1 tells Box2D to pass over this fixture and leave the ray's length as it is; returning
        // 0 would end the cast.
        if (!filter_.Counts(f)) return -1.0f;
        hit = {f, fr, n};
        return fr;  // clip the ray: only nearer fixtures are reported from now on
    }

private:
    const RayFilter& filter_;
};

class TopAtPoint final : public b2QueryCallback {
public:
    TopAtPoint(b2Vec2 p, int mask, int ignoreLayer, bool triggers)
        : p_(p), mask_(mask), ignoreLayer_(ignoreLayer), triggers_(triggers) {}
    Collider2D* best = nullptr;

    // Returns true throughout, since Box2D reports candidates in no depth order and a later one
    // may be on top.
    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() && !triggers_) return true;
        Collider2D* c = ColliderOf(f);
        // The search goes by bounding boxes, which can hold the point while the shape does not,
        // hence TestPoint.
        if (!LayerVisible(c->gameObject().layer(), mask_, ignoreLayer_) || !f->TestPoint(p_)) return true;
        // On top: nearest the camera (smallest z); among equals, the one enabled last.
        float z = c->transform().position().z;
        // bestZ_ means nothing until best is set, so that test comes first. A collider at z -1
        // beats one at 0; two at 0 are settled by the higher enableOrder.
        if (!best || z < bestZ_ || (z == bestZ_ && c->enableOrder() > best->enableOrder())) {
            best = c;
            bestZ_ = z;
        }
        return true;
    }

private:
    b2Vec2 p_;
    int mask_, ignoreLayer_;
    bool triggers_;
    float bestZ_ = 0;
};

}  // namespace

// Origin (0, 0), direction (3, 4) and distance 10 give d = (0.6, 0.8), a world end of (6, 8) and
// `to` = (0.375, 0.5) metres. An infinite distance is cut to 100000 units.
PhysicsQueries::Ray PhysicsQueries::MakeRay(Vec2 origin, Vec2 direction, float distance) {
    Ray ray;
    ray.origin = origin;
    ray.d = direction.Normalized();
    // The reach of a ray of no length, or of one that is cut, is where a query looks for what it
    // could touch: its origin, or its cut end.
    ray.distance = std::min(std::max(distance, 0.0f), PhysicsQueries::kMaxRayDistance);
    ray.from = ToB2(origin);
    ray.to = ToB2(origin + ray.d * ray.distance);
    // `!(distance > 0)` catches NaN too. The ends are compared as well, because a tiny distance
    // can vanish in float rounding far from the origin, and Box2D asserts on a ray of no length.
    ray.empty = !(distance > 0) || ray.d == Vec2{} || ray.from == ray.to;
    return ray;
}

RaycastHit2D PhysicsQueries::Raycast(b2World& world, const Ray& ray, int layerMask, int ignoreLayer,
                                     bool hitTriggers, RayCache* cache) {
    if (ray.empty) return {};
    const RayFilter filter{layerMask, ignoreLayer, hitTriggers};
    RayCache::Hit nearest;
    // False from Nearest means that the cache cannot answer. True with no fixture is an answer as
    // well: nothing was hit, and the world is not asked again.
    if (!cache || !cache->Nearest(ray.from, ray.to, &RayFilter::CountsIn, &filter, nearest)) {
        ClosestRay closest(filter);
        world.RayCast(&closest, ray.from, ray.to);
        nearest = closest.hit;
    }
    if (!nearest.fixture) return {};
    RaycastHit2D hit;
    hit.collider = ColliderOf(nearest.fixture);
    hit.fraction = nearest.fraction;
    // The fraction refers to the cut ray: for an infinite cast, 0.001 means 100 units.
    hit.distance = nearest.fraction * ray.distance;
    hit.point = ray.origin + ray.d * hit.distance;
    hit.normal = {nearest.normal.x, nearest.normal.y};
    return hit;
}

namespace {
class InBox final : public b2QueryCallback {
public:
    InBox(const b2PolygonShape& box, std::span<Collider2D*> out, int mask, int ignoreLayer, bool triggers)
        : box_(box), out_(out), mask_(mask), ignoreLayer_(ignoreLayer), triggers_(triggers) {}
    int count = 0;

    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() && !triggers_) return true;
        Collider2D* c = ColliderOf(f);
        if (!LayerVisible(c->gameObject().layer(), mask_, ignoreLayer_)) return true;
        // Bounding boxes may overlap where outlines do not, as with a circle near a corner. box_
        // is already in world metres, so its transform is the identity.
        if (!b2TestOverlap(f->GetShape(), 0, &box_, 0, f->GetBody()->GetTransform(),
                           b2Transform({0, 0}, b2Rot(0))))
            return true;
        out_[static_cast<size_t>(count++)] = c;
        // False ends the query once the span is full, which keeps the write above in bounds. With
        // room for two, the second collider stops it.
        return static_cast<size_t>(count) < out_.size();
    }

private:
    const b2PolygonShape& box_;
    std::span<Collider2D*> out_;
    int mask_, ignoreLayer_;
    bool triggers_;
};
}  // namespace

int PhysicsQueries::InArea(b2World& world, Vec2 min, Vec2 max, std::span<Collider2D*> out, int layerMask,
                           int ignoreLayer, bool includeTriggers) {
    // The negated comparisons also refuse NaN, while a box with equal edges passes. An empty span
    // must leave here, as InBox writes before it checks for room.
    if (out.empty() || !(min.x <= max.x) || !(min.y <= max.y)) return 0;
    const b2Vec2 lo = ToB2(min), hi = ToB2(max);
    b2PolygonShape box;
    // A box of no width still needs an outline of its own: a speck keeps it positive.
    const float hx = std::max((hi.x - lo.x) / 2, b2_epsilon), hy = std::max((hi.y - lo.y) / 2, b2_epsilon);
    // SetAsBox takes half sizes: world box (0, 0) to (32, 16) becomes half sizes 1 and 0.5 around
    // (1, 0.5) metres.
    box.SetAsBox(hx, hy, {(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, 0);
    b2AABB aabb;
    aabb.lowerBound = lo;
    aabb.upperBound = hi;
    InBox query(box, out, layerMask, ignoreLayer, includeTriggers);
    world.QueryAABB(&query, aabb);
    return query.count;
}

Collider2D* PhysicsQueries::TopAt(b2World& world, Vec2 point, int layerMask, int ignoreLayer,
                                  bool includeTriggers) {
    b2Vec2 p = ToB2(point);
    b2AABB box;
    // The margin only widens the search for candidates; TestPoint still uses p itself.
    box.lowerBound = p - b2Vec2(b2_epsilon, b2_epsilon);
    box.upperBound = p + b2Vec2(b2_epsilon, b2_epsilon);
    TopAtPoint query(p, layerMask, ignoreLayer, includeTriggers);
    world.QueryAABB(&query, box);
    return query.best;
}

}  // namespace engine
