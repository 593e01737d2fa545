#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

#include <box2d/b2_collision.h>
#include <box2d/b2_math.h>

class b2Body;
class b2Fixture;
class b2World;

namespace engine {

/// Ray casts close together (the rabbit's probes around it, a walker's two foot rays) can share
/// what lies around them instead of each searching Box2D's tree: `Prime` collects the outlines in a
/// box, and a nearest-hit cast that follows within that box tests only those, so it finds exactly
/// what `b2World::RayCast` with a nearest-hit callback finds.
///
/// The outlines are not searched for in the tree either: the boxes of the ground's fixtures (the
/// static body that holds the level's terrain) and of every other body's are read from the fixtures
/// once after a change, and each `Prime` picks from those short lists.
///
/// Why the tree's order does not matter: a nearest-hit cast ends with the nearest hit among the
/// fixtures it counts, in whatever order the tree reports them, and a fixture's fraction along the
/// ray does not depend on how far the ray was clipped before it. Only hits at the same fraction (or
/// within rounding of it) tell orders apart: such a cast is left to the tree.
///
/// `Forget` must be called when the ground's fixtures may have changed (made, moved or taken away);
/// `ForgetMoving` when only other bodies changed (a step, a body moved, made, parked or taken away).
class RayCache {
public:
    /// The most outlines a box keeps; a crowded place is cast ray by ray.
    static constexpr int kCapacity = 64;
    /// The most ground fixtures, and fixtures of other bodies, kept between changes; with more, the
    /// casts search the tree themselves until the next change.
    static constexpr int kListCapacity = 256;
    /// Hits whose fractions are this close are told apart by the tree's own cast.
    static constexpr float kTie = 1.0e-5f;

    struct Hit {
        b2Fixture* fixture = nullptr;  // null: nothing counted on the ray
        float fraction = 0;
        b2Vec2 normal{0, 0};
    };
    /// Which fixtures a cast counts (the others are passed over, as a callback answering -1 does).
    using Counts = bool (*)(const void* context, b2Fixture* fixture);

    /// Collects what lies in `box` (Box2D metres) for the casts that follow; `ground` is the static
    /// body whose fixtures change only with `Forget`.
    void Prime(const b2World& world, const b2Body* ground, const b2AABB& box);
    /// The nearest counted hit from `p1` to `p2` (Box2D metres), when the cast can be answered from
    /// the box; false when the caller must cast in the world itself (outside the box, nothing primed
    /// since a change, a crowded box, or hits too close to tell apart).
    bool Nearest(const b2Vec2& p1, const b2Vec2& p2, Counts counts, const void* context, Hit& hit) const;
    /// Whether the segment from `p1` to `p2` lies inside the box gathered last, with nothing
    /// forgotten since.
    bool Covers(const b2Vec2& p1, const b2Vec2& p2) const {
        return valid_ && box_.lowerBound.x <= std::min(p1.x, p2.x) &&
               box_.lowerBound.y <= std::min(p1.y, p2.y) && std::max(p1.x, p2.x) <= box_.upperBound.x &&
               std::max(p1.y, p2.y) <= box_.upperBound.y;
    }
    /// The ground's fixtures may have changed: everything is read again.
    void Forget() {
        ForgetMoving();
        ground_.known = false;
    }
    /// Only bodies other than the ground changed: their fixtures and the box are read again.
    void ForgetMoving() {
        valid_ = false;
        others_.known = false;
    }
    /// How many times the fixtures' lists were read (for tests).
    uint64_t reads() const { return reads_; }

private:
    struct Candidate {
        b2Fixture* fixture;
        int32_t child;
        b2AABB box;  // around its outline, a little wider
    };
    // Fixtures' boxes, kept in columns for a quick look over all of them.
    struct Outlines {
        bool known = false;
        bool full = false;
        int count = 0;
        std::array<float, kListCapacity> minX{}, minY{}, maxX{}, maxY{};
        std::array<b2Fixture*, kListCapacity> fixture{};
        std::array<int32_t, kListCapacity> child{};
        void Read(const b2Body* body);
        bool Collect(const b2AABB& box, RayCache& cache) const;
    };
    void ReadOthers(const b2World& world, const b2Body* ground);

    bool valid_ = false;
    b2AABB box_{};
    int count_ = 0;
    uint64_t reads_ = 0;
    std::array<Candidate, kCapacity> items_{};
    Outlines ground_, others_;
};

}  // namespace engine
