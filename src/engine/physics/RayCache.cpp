#include "engine/physics/RayCache.h"

#include <box2d/box2d.h>

namespace engine {
namespace {
bool Inside(const b2AABB& outer, const b2AABB& inner) {
    return outer.lowerBound.x <= inner.lowerBound.x && outer.lowerBound.y <= inner.lowerBound.y &&
           inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}
}  // namespace

void RayCache::Prime(const b2World& world, const b2AABB& box) {
    struct Collector {
        const b2BroadPhase* broadPhase;
        RayCache* cache;
        bool full = false;
        bool QueryCallback(int32 proxyId) {
            if (cache->count_ == kCapacity) {
                full = true;
                return false;
            }
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            cache->items_[static_cast<size_t>(cache->count_++)] = {proxy->fixture, proxy->childIndex,
                                                                   broadPhase->GetFatAABB(proxyId)};
            return true;
        }
    };
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    Collector collector{&broadPhase, this};
    count_ = 0;
    ++searches_;
    broadPhase.Query(&collector, box);
    valid_ = !collector.full;
    box_ = box;
}

void RayCache::Cast(const b2World& world, b2RayCastCallback& callback, const b2Vec2& p1, const b2Vec2& p2) {
    b2AABB ray;
    ray.lowerBound = b2Min(p1, p2);
    ray.upperBound = b2Max(p1, p2);
    if (!valid_ || !Inside(box_, ray)) {
        world.RayCast(&callback, p1, p2);
        return;
    }
    // What b2DynamicTree::RayCast does at each leaf, over the leaves it could reach, in the order
    // it reaches them (both it and the box search walk the tree the same way).
    b2Vec2 r = p2 - p1;
    r.Normalize();
    const b2Vec2 v = b2Cross(1.0f, r);
    const b2Vec2 absV = b2Abs(v);
    float maxFraction = 1.0f;
    b2AABB segment;
    const b2Vec2 end = p1 + maxFraction * (p2 - p1);
    segment.lowerBound = b2Min(p1, end);
    segment.upperBound = b2Max(p1, end);
    for (int i = 0; i < count_; ++i) {
        const Candidate& c = items_[static_cast<size_t>(i)];
        if (!b2TestOverlap(c.fat, segment)) continue;
        const b2Vec2 centre = c.fat.GetCenter(), half = c.fat.GetExtents();
        if (b2Abs(b2Dot(v, p1 - centre)) - b2Dot(absV, half) > 0.0f) continue;
        b2RayCastInput input;
        input.p1 = p1;
        input.p2 = p2;
        input.maxFraction = maxFraction;
        b2RayCastOutput output;
        float value = maxFraction;
        if (c.fixture->RayCast(&output, input, c.child)) {
            const float fraction = output.fraction;
            const b2Vec2 point = (1.0f - fraction) * p1 + fraction * p2;
            value = callback.ReportFixture(c.fixture, point, output.normal, fraction);
        }
        if (value == 0.0f) return;
        if (value > 0.0f) {
            maxFraction = value;
            const b2Vec2 t = p1 + maxFraction * (p2 - p1);
            segment.lowerBound = b2Min(p1, t);
            segment.upperBound = b2Max(p1, t);
        }
    }
}

}  // namespace engine
