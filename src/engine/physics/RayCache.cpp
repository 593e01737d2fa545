#include "engine/physics/RayCache.h"

#include <cmath>

#include <box2d/box2d.h>

namespace engine {
namespace {
// A fixture keeps its proxies to itself (Box2D's bodies and world read them as friends); member
// pointers named through a derived class read them.
struct FixtureProxies : b2Fixture {
    static constexpr b2FixtureProxy* b2Fixture::*kProxies = &FixtureProxies::m_proxies;
    static constexpr int32 b2Fixture::*kCount = &FixtureProxies::m_proxyCount;
};

// A fixture's box (Box2D's own, around its outline where it stands, skin included) is widened by
// this much, far more than the rounding of a hit point, so that a hit always lies inside it.
constexpr float kWiden = 1.0e-3f;
}  // namespace

void RayCache::Outlines::Read(const b2Body* body) {
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        // A fixture has a proxy for each child while its body is in the simulation, and the box of
        // each is kept as fresh as the tree's.
        const int32 children = f->*FixtureProxies::kCount;
        const b2FixtureProxy* proxies = f->*FixtureProxies::kProxies;
        for (int32 i = 0; i < children; ++i) {
            if (count == kListCapacity) {
                full = true;
                return;
            }
            const b2AABB& a = proxies[i].aabb;
            const auto n = static_cast<size_t>(count++);
            minX[n] = a.lowerBound.x - kWiden;
            minY[n] = a.lowerBound.y - kWiden;
            maxX[n] = a.upperBound.x + kWiden;
            maxY[n] = a.upperBound.y + kWiden;
            fixture[n] = const_cast<b2Fixture*>(f);
            child[n] = i;
        }
    }
}

bool RayCache::Outlines::Collect(const b2AABB& box, RayCache& cache) const {
    // Every box is looked at without a branch (the compiler does four at once), then the few that
    // overlap are taken.
    std::array<int32_t, kListCapacity> overlaps;
    const float lx = box.lowerBound.x, ly = box.lowerBound.y, ux = box.upperBound.x, uy = box.upperBound.y;
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<size_t>(i);
        const int32_t left = !(maxX[n] < lx), right = !(minX[n] > ux), below = !(maxY[n] < ly),
                      above = !(minY[n] > uy);
        overlaps[n] = left & right & below & above;
    }
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<size_t>(i);
        if (!overlaps[n]) continue;
        if (cache.count_ == kCapacity) return false;
        b2AABB around;
        around.lowerBound.Set(minX[n], minY[n]);
        around.upperBound.Set(maxX[n], maxY[n]);
        cache.items_[static_cast<size_t>(cache.count_++)] = {fixture[n], child[n], around};
    }
    return true;
}

void RayCache::ReadOthers(const b2World& world, const b2Body* ground) {
    others_.known = true;
    others_.full = false;
    others_.count = 0;
    ++reads_;
    for (const b2Body* b = world.GetBodyList(); b && !others_.full; b = b->GetNext())
        if (b != ground) others_.Read(b);
}

void RayCache::Prime(const b2World& world, const b2Body* ground, const b2AABB& box) {
    valid_ = false;
    count_ = 0;
    if (!ground_.known) {
        ground_.known = true;
        ground_.full = false;
        ground_.count = 0;
        ++reads_;
        if (ground) ground_.Read(ground);
    }
    if (!others_.known) ReadOthers(world, ground);
    if (ground_.full || others_.full) return;
    if (!ground_.Collect(box, *this) || !others_.Collect(box, *this)) return;
    valid_ = true;
    box_ = box;
}

bool RayCache::Nearest(const b2Vec2& p1, const b2Vec2& p2, Counts counts, const void* context,
                       Hit& hit) const {
    if (!Covers(p1, p2)) return false;
    b2AABB ray;
    ray.lowerBound = b2Min(p1, p2);
    ray.upperBound = b2Max(p1, p2);
    // The tests b2DynamicTree::RayCast makes before it asks a fixture, on boxes that hold each
    // fixture's outline: a fixture the ray hits passes them.
    b2Vec2 r = p2 - p1;
    r.Normalize();
    const b2Vec2 v = b2Cross(1.0f, r);
    const b2Vec2 absV = b2Abs(v);
    b2RayCastInput input;
    input.p1 = p1;
    input.p2 = p2;
    input.maxFraction = 1.0f;  // the whole ray: a hit's fraction is the same however far it is clipped
    Hit best;
    bool tie = false;
    for (int i = 0; i < count_; ++i) {
        const Candidate& c = items_[static_cast<size_t>(i)];
        if (!b2TestOverlap(c.box, ray)) continue;
        const b2Vec2 centre = c.box.GetCenter(), half = c.box.GetExtents();
        if (b2Abs(b2Dot(v, p1 - centre)) - b2Dot(absV, half) > 0.0f) continue;
        b2RayCastOutput output;
        if (!c.fixture->RayCast(&output, input, c.child) || !counts(context, c.fixture)) continue;
        if (best.fixture) {
            tie = tie || std::fabs(output.fraction - best.fraction) <= kTie;
            if (!(output.fraction < best.fraction)) continue;
        }
        best = {c.fixture, output.fraction, output.normal};
    }
    if (tie) return false;
    hit = best;
    return true;
}

}  // namespace engine
