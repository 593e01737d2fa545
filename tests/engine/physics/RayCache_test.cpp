#include "engine/physics/RayCache.h"

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {
using engine::RayCache;

// Fixtures whose user data says so are not counted by a cast (a callback answering -1).
enum Answer : uintptr_t { Counted = 0, PassedOver = 1 };

bool Counts(const void*, b2Fixture* f) {
    return f->GetUserData().pointer != PassedOver;
}

// The nearest counted hit as b2World::RayCast finds it with a nearest-hit callback.
class Nearest final : public b2RayCastCallback {
public:
    RayCache::Hit hit;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2& normal, float fraction) override {
        if (!Counts(nullptr, f)) return -1.0f;
        hit = {f, fraction, normal};
        return fraction;
    }
};

bool SameBits(const RayCache::Hit& a, const RayCache::Hit& b) {
    return a.fixture == b.fixture && std::memcmp(&a.fraction, &b.fraction, sizeof a.fraction) == 0 &&
           (!a.fixture || std::memcmp(&a.normal, &b.normal, sizeof a.normal) == 0);
}

// A strip of level: the ground body's tile runs, a wall, a slanted plank, a sensor and a chain of
// segments (outlines of many children); a static body of its own that moves; balls and boxes that
// fall and roll.
class RayCacheScene : public ::testing::Test {
protected:
    b2World world{{0, -10}};
    b2Body* ground = nullptr;
    b2Body* mobile = nullptr;
    std::vector<b2Body*> movers;
    int answered = 0, asked = 0;

    static b2Fixture* Add(b2Body* body, const b2Shape& shape, Answer answer, bool sensor = false) {
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = sensor;
        fd.userData.pointer = answer;
        return body->CreateFixture(&fd);
    }

    void SetUp() override {
        b2BodyDef groundDef;
        ground = world.CreateBody(&groundDef);
        for (int i = 0; i < 30; ++i) {
            b2PolygonShape run;
            run.SetAsBox(1.6875f, 0.5625f, {i * 3.5f, (i % 4) * 0.6f}, 0);
            Add(ground, run, i % 7 == 3 ? PassedOver : Counted);
        }
        b2PolygonShape wall;
        wall.SetAsBox(0.5625f, 4, {20, 3}, 0);
        Add(ground, wall, Counted);
        b2PolygonShape plank;
        plank.SetAsBox(2, 0.2f, {40, 2}, 0.4f);
        Add(ground, plank, Counted);
        b2CircleShape sensor;
        sensor.m_radius = 1.5f;
        sensor.m_p.Set(60, 2);
        Add(ground, sensor, Counted, true);
        b2ChainShape chain;
        const b2Vec2 points[6] = {{70, 0}, {72, 1}, {74, 0.5f}, {76, 2}, {78, 1}, {80, 1.5f}};
        chain.CreateChain(points, 6, {68, 0}, {82, 1});
        Add(ground, chain, Counted);
        b2BodyDef mobileDef;
        mobileDef.position.Set(30, 4);
        mobile = world.CreateBody(&mobileDef);
        b2PolygonShape lift;
        lift.SetAsBox(1, 0.25f);
        Add(mobile, lift, Counted);
        for (int i = 0; i < 12; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(i * 8.0f + 1.0f, 3.0f + (i % 3));
            b2Body* body = world.CreateBody(&bd);
            b2CircleShape ball;
            ball.m_radius = 0.5f;
            Add(body, ball, i % 5 == 2 ? PassedOver : Counted);
            b2PolygonShape box;
            box.SetAsBox(0.375f, 0.5f, {0, 0.6f}, 0);
            Add(body, box, Counted);
            movers.push_back(body);
        }
    }

    static b2AABB Around(b2Vec2 centre, float half) {
        b2AABB box;
        box.lowerBound = centre - b2Vec2(half, half);
        box.upperBound = centre + b2Vec2(half, half);
        return box;
    }

    // When the cache answers a cast, it answers what the world's own cast finds, bit for bit.
    void Expect(const RayCache& cache, b2Vec2 p1, b2Vec2 p2) {
        Nearest alone;
        world.RayCast(&alone, p1, p2);
        RayCache::Hit shared;
        ++asked;
        if (!cache.Nearest(p1, p2, &Counts, nullptr, shared)) return;
        ++answered;
        ASSERT_TRUE(SameBits(shared, alone.hit))
            << "ray " << p1.x << "," << p1.y << " to " << p2.x << "," << p2.y << ": "
            << (shared.fixture ? shared.fraction : -1) << " against "
            << (alone.hit.fixture ? alone.hit.fraction : -1);
    }

    // Twelve short rays about a place, as the rabbit's probes or a walker's feet are cast, now and
    // then one reaching out of the box gathered for them.
    void Burst(RayCache& cache, b2Vec2 centre, std::mt19937& rng) {
        auto uniform = [&rng](float lo, float hi) {
            return std::uniform_real_distribution<float>(lo, hi)(rng);
        };
        cache.Prime(world, ground, Around(centre, 1.5f));
        for (int i = 0; i < 12; ++i) {
            const b2Vec2 p1 = centre + b2Vec2(uniform(-0.6f, 0.6f), uniform(-0.6f, 0.6f));
            const float length = i % 6 == 5 ? uniform(1, 4) : uniform(0.05f, 0.8f);
            const float angle = uniform(-3.2f, 3.2f);
            Expect(cache, p1, p1 + length * b2Vec2(std::cos(angle), std::sin(angle)));
        }
    }
};

// Bursts all over the strip, with the world stepping and the moving static body moved now and then
// (and the other bodies forgotten) between them; the ground is read once.
TEST_F(RayCacheScene, AnswersWhatTheWorldsOwnCastFinds) {
    std::mt19937 rng(7);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    RayCache cache;
    for (int burst = 0; burst < 600; ++burst) {
        Burst(cache, {uniform(-2, 100), uniform(-1, 4)}, rng);
        if (burst % 2) Burst(cache, {uniform(-2, 100), uniform(-1, 4)}, rng);  // two callers a step
        world.Step(1.0f / 60, 8, 3);
        if (burst % 9 == 0) mobile->SetTransform(mobile->GetPosition() + b2Vec2(0.3f, 0), 0);
        cache.ForgetMoving();
    }
    EXPECT_GT(answered, asked * 8 / 10);  // most casts are answered from the box
    EXPECT_EQ(cache.reads(), 1u + 600u);  // the ground once, the others once a step
}

// What changed under a gathered box is seen once forgotten and gathered again: a body moved, a
// ground fixture taken away and one made.
TEST_F(RayCacheScene, AGatheredBoxSeesWhatChangedOnceForgotten) {
    RayCache cache;
    b2Body* ball = movers[0];
    ball->SetTransform({2.8f, 3}, 0);  // beside the ray, over a tile run
    const b2Vec2 down1(3.5f, 6), down2(3.5f, -2);
    const b2AABB box = Around({down1.x, 2}, 4.5f);
    cache.Prime(world, ground, box);
    Expect(cache, down1, down2);
    ball->SetTransform(ball->GetPosition() + b2Vec2(0.7f, 0), 0);
    cache.ForgetMoving();
    RayCache::Hit unused;
    EXPECT_FALSE(cache.Nearest(down1, down2, &Counts, nullptr, unused));  // nothing gathered since
    cache.Prime(world, ground, box);
    Expect(cache, down1, down2);

    ball->SetTransform({-50, 50}, 0);  // out of the way: the ray meets the ground
    cache.ForgetMoving();
    cache.Prime(world, ground, box);
    Nearest before;
    world.RayCast(&before, down1, down2);
    ASSERT_EQ(before.hit.fixture->GetBody(), ground);
    ground->DestroyFixture(before.hit.fixture);
    b2PolygonShape raised;
    raised.SetAsBox(1, 0.25f, {down1.x, 3}, 0);
    Add(ground, raised, Counted);
    cache.Forget();
    cache.Prime(world, ground, box);
    Expect(cache, down1, down2);
    EXPECT_EQ(answered, 3);
}

// Two counted hits at the same fraction, or within rounding of it: the order the tree reports
// them in decides which is nearest, so the cache leaves such a cast to the tree.
TEST_F(RayCacheScene, HitsTooCloseToTellApartAreLeftToTheTree) {
    b2PolygonShape twin;
    twin.SetAsBox(0.5f, 0.5f, {-20, 0}, 0);
    Add(ground, twin, Counted);
    Add(ground, twin, Counted);
    b2PolygonShape nearTwin;
    nearTwin.SetAsBox(0.5f, 0.5f + 2e-6f, {-24, 0}, 0);
    Add(ground, nearTwin, Counted);
    b2PolygonShape other;
    other.SetAsBox(0.5f, 0.5f, {-24, 0}, 0);
    Add(ground, other, Counted);
    b2PolygonShape passed;  // a twin passed over is no tie
    passed.SetAsBox(0.5f, 0.5f, {-28, 0}, 0);
    Add(ground, passed, Counted);
    Add(ground, passed, PassedOver);
    RayCache cache;
    cache.Prime(world, ground, Around({-24, 0}, 6));
    RayCache::Hit hit;
    EXPECT_FALSE(cache.Nearest({-20, 2}, {-20, -2}, &Counts, nullptr, hit));
    EXPECT_FALSE(cache.Nearest({-24, 2}, {-24, -2}, &Counts, nullptr, hit));
    EXPECT_TRUE(cache.Nearest({-28, 2}, {-28, -2}, &Counts, nullptr, hit));
    Expect(cache, {-28, 2}, {-28, -2});
}

// More outlines in a box than it keeps, or more fixtures than the lists keep: casts are left to
// the tree.
TEST_F(RayCacheScene, ACrowdedBoxOrWorldIsLeftToTheTree) {
    b2BodyDef bd;
    b2Body* crowd = world.CreateBody(&bd);
    for (int i = 0; i < RayCache::kCapacity + 10; ++i) {
        b2CircleShape speck;
        speck.m_radius = 0.02f;
        speck.m_p.Set(-10 + (i % 10) * 0.1f, -5 + (i / 10) * 0.1f);
        Add(crowd, speck, Counted);
    }
    RayCache cache;
    b2AABB box;
    box.lowerBound.Set(-11, -6);
    box.upperBound.Set(-8, -3);
    cache.Prime(world, ground, box);
    RayCache::Hit hit;
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(
            cache.Nearest({-10.5f, -5.0f + i * 0.1f}, {-8.5f, -4.6f + i * 0.05f}, &Counts, nullptr, hit));

    for (int i = 0; i < RayCache::kListCapacity; ++i) {
        b2CircleShape far;
        far.m_radius = 0.1f;
        far.m_p.Set(500 + i, 0);
        Add(crowd, far, Counted);
    }
    cache.ForgetMoving();
    cache.Prime(world, ground, Around({3.5f, 2}, 2));
    EXPECT_FALSE(cache.Nearest({3.5f, 3}, {3.5f, -1}, &Counts, nullptr, hit));
}

}  // namespace
