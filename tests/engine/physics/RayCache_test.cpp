#include "engine/physics/RayCache.h"

#include <cstring>
#include <random>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {
using engine::RayCache;

// Every report a cast makes, bit for bit, and what the callback answered. Fixtures whose user data
// says so are passed over (-1), end the cast (0) or let it run on unclipped (1); the rest clip it.
struct Report {
    b2Fixture* fixture;
    uint32_t bits[5];  // point, normal, fraction
    bool operator==(const Report& o) const {
        return fixture == o.fixture && std::memcmp(bits, o.bits, sizeof bits) == 0;
    }
};

enum Answer : uintptr_t { Clip = 0, PassOver = 1, Stop = 2, RunOn = 3 };

class Recorder final : public b2RayCastCallback {
public:
    std::vector<Report> reports;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        Report r{f, {}};
        const float values[5] = {point.x, point.y, normal.x, normal.y, fraction};
        std::memcpy(r.bits, values, sizeof values);
        reports.push_back(r);
        switch (f->GetUserData().pointer) {
            case PassOver:
                return -1.0f;
            case Stop:
                return 0.0f;
            case RunOn:
                return 1.0f;
            default:
                return fraction;
        }
    }
};

// A strip of level: tile runs, a wall, balls, a slanted plank, a sensor, a chain of segments
// (outlines of many children), and bodies that move.
class RayCacheScene : public ::testing::Test {
protected:
    b2World world{{0, -10}};
    std::vector<b2Body*> movers;

    void SetUp() override {
        b2BodyDef ground;
        b2Body* g = world.CreateBody(&ground);
        auto fixture = [](b2Body* body, const b2Shape& shape, Answer answer, bool sensor = false) {
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.isSensor = sensor;
            fd.userData.pointer = answer;
            body->CreateFixture(&fd);
        };
        for (int i = 0; i < 30; ++i) {
            b2PolygonShape run;
            run.SetAsBox(1.6875f, 0.5625f, {i * 3.5f, (i % 4) * 0.6f}, 0);
            fixture(g, run, static_cast<Answer>(i % 7 == 3 ? PassOver : i % 11 == 5 ? RunOn : Clip));
        }
        b2PolygonShape wall;
        wall.SetAsBox(0.5625f, 4, {20, 3}, 0);
        fixture(g, wall, Clip);
        b2PolygonShape plank;
        plank.SetAsBox(2, 0.2f, {40, 2}, 0.4f);
        fixture(g, plank, Stop);
        b2CircleShape sensor;
        sensor.m_radius = 1.5f;
        sensor.m_p.Set(60, 2);
        fixture(g, sensor, Clip, true);
        b2ChainShape chain;
        const b2Vec2 points[6] = {{70, 0}, {72, 1}, {74, 0.5f}, {76, 2}, {78, 1}, {80, 1.5f}};
        chain.CreateChain(points, 6, {68, 0}, {82, 1});
        fixture(g, chain, Clip);
        for (int i = 0; i < 12; ++i) {
            b2BodyDef bd;
            bd.type = b2_dynamicBody;
            bd.position.Set(i * 8.0f + 1.0f, 3.0f + (i % 3));
            b2Body* body = world.CreateBody(&bd);
            b2CircleShape ball;
            ball.m_radius = 0.5f;
            fixture(body, ball, i % 5 == 2 ? PassOver : Clip);
            b2PolygonShape box;
            box.SetAsBox(0.375f, 0.5f, {0, 0.6f}, 0);
            fixture(body, box, Clip);
            movers.push_back(body);
        }
    }

    // Casts the same ray both ways and expects the same reports.
    void Expect(RayCache& cache, b2Vec2 p1, b2Vec2 p2) {
        Recorder alone, shared;
        world.RayCast(&alone, p1, p2);
        cache.Cast(world, shared, p1, p2);
        ASSERT_EQ(shared.reports, alone.reports)
            << "ray " << p1.x << "," << p1.y << " to " << p2.x << "," << p2.y;
    }
};

// Bursts of short rays around one place, as the rabbit's probes and a walker's feet are cast, all
// over the strip, with the world stepping (and the cache forgotten) between bursts; now and then a
// ray reaches out of the box gathered for its burst.
TEST_F(RayCacheScene, ReportsWhatTheWorldsOwnCastReportsInTheSameOrder) {
    std::mt19937 rng(7);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    RayCache cache;
    int rays = 0, hits = 0;
    for (int burst = 0; burst < 400; ++burst) {
        const b2Vec2 centre(uniform(-2, 100), uniform(-1, 4));
        b2AABB box;
        box.lowerBound = centre - b2Vec2(1.5f, 1.5f);
        box.upperBound = centre + b2Vec2(1.5f, 1.5f);
        cache.Prime(world, box);
        for (int i = 0; i < 12; ++i) {
            const b2Vec2 p1 = centre + b2Vec2(uniform(-0.6f, 0.6f), uniform(-0.6f, 0.6f));
            const float length = i % 6 == 5 ? uniform(1, 4) : uniform(0.05f, 0.8f);
            const float angle = uniform(-3.2f, 3.2f);
            const b2Vec2 p2 = p1 + length * b2Vec2(std::cos(angle), std::sin(angle));
            Expect(cache, p1, p2);
            Recorder r;
            world.RayCast(&r, p1, p2);
            hits += !r.reports.empty();
            ++rays;
        }
        world.Step(1.0f / 60, 8, 3);
        cache.Forget();
    }
    EXPECT_GT(hits, rays / 20);         // hundreds of rays found things to report
    EXPECT_EQ(cache.searches(), 400u);  // one search of the tree a burst
}

// A body moved under a gathered box: once forgotten, casts search the tree themselves and see it
// where it is; a new box sees it too.
TEST_F(RayCacheScene, AForgottenBoxSeesWhatMoved) {
    RayCache cache;
    b2Body* ball = movers[0];
    const b2Vec2 down1(ball->GetPosition().x, 6), down2(ball->GetPosition().x, -2);
    b2AABB box;
    box.lowerBound = down2 - b2Vec2(2, 0);
    box.upperBound = down1 + b2Vec2(2, 0);
    cache.Prime(world, box);
    Expect(cache, down1, down2);
    ball->SetTransform(ball->GetPosition() + b2Vec2(0.7f, 0), 0);
    cache.Forget();
    Expect(cache, down1, down2);
    Expect(cache, down1 + b2Vec2(0.7f, 0), down2 + b2Vec2(0.7f, 0));
    cache.Prime(world, box);
    Expect(cache, down1 + b2Vec2(0.7f, 0), down2 + b2Vec2(0.7f, 0));
    EXPECT_EQ(cache.searches(), 2u);
}

// More outlines in a box than it keeps: the casts search the tree themselves, as without it.
TEST_F(RayCacheScene, ACrowdedBoxIsCastRayByRay) {
    b2BodyDef bd;
    b2Body* crowd = world.CreateBody(&bd);
    for (int i = 0; i < RayCache::kCapacity + 10; ++i) {
        b2CircleShape speck;
        speck.m_radius = 0.02f;
        speck.m_p.Set(-10 + (i % 10) * 0.1f, -5 + (i / 10) * 0.1f);
        b2FixtureDef fd;
        fd.shape = &speck;
        fd.userData.pointer = i % 3 == 0 ? PassOver : Clip;
        crowd->CreateFixture(&fd);
    }
    RayCache cache;
    b2AABB box;
    box.lowerBound.Set(-11, -6);
    box.upperBound.Set(-8, -3);
    cache.Prime(world, box);
    for (int i = 0; i < 10; ++i) Expect(cache, {-10.5f, -5.0f + i * 0.1f}, {-8.5f, -4.6f + i * 0.05f});
}

}  // namespace
