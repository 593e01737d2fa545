#pragma once
#include <array>
#include <cstdint>

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

class b2World;
class b2Fixture;
class b2RayCastCallback;

namespace engine {

/// Ray casts close together (the rabbit's probes around it, a walker's two foot rays) can share
/// one search of Box2D's tree: `Prime` collects the outlines in a box, and the casts that follow
/// within that box test only those, in the tree's own order, with the tree's own tests, so they
/// report exactly what `b2World::RayCast` would. A cast outside the box searches the tree itself.
/// Anything that may change the tree (a step, a body or fixture made, moved or taken away) must
/// call `Forget`.
class RayCache {
public:
    /// The most outlines a box keeps; a crowded place is searched ray by ray.
    static constexpr int kCapacity = 64;

    /// Collects what lies in `box` (Box2D metres) for the casts that follow.
    void Prime(const b2World& world, const b2AABB& box);
    /// Casts from `p1` to `p2` (Box2D metres), reporting to `callback` as `world.RayCast` does.
    void Cast(const b2World& world, b2RayCastCallback& callback, const b2Vec2& p1, const b2Vec2& p2);
    /// The tree may have changed: casts search it themselves until the next `Prime`.
    void Forget() { valid_ = false; }
    /// How many times the tree was searched (for tests).
    uint64_t searches() const { return searches_; }

private:
    struct Candidate {
        b2Fixture* fixture;
        int32_t child;
        b2AABB fat;  // the tree's box for it, which the tree's own cast tests
    };

    bool valid_ = false;
    b2AABB box_{};
    int count_ = 0;
    uint64_t searches_ = 0;
    std::array<Candidate, kCapacity> items_{};
};

}  // namespace engine
