// Cost of our physics layer against bare Box2D on the same world, in the same process.
//
// The world: 300 static boxes (a tiled floor, walls and ledges, carrot triggers, 4 platforms moved
// by their transforms every step), 40 dynamic bodies (boxes and circles at gravity scale 80) that
// run left and right and jump, and 11 ray casts per step (the rabbit's probes). Both sides do the
// same Box2D calls in the same order, so they also end in the same state (checked at the end).
//
// Our side is measured twice: the physics layer alone (game-like calls + Physics2D ray casts +
// PhysicsWorld::FixedStep, i.e. sync, step, write-back and dispatch), and full engine frames
// (a behaviour doing the same work in FixedUpdate, one fixed step per frame).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "AllocationCounter.h"
#include "BenchTable.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

// Counts C++ heap allocations (tools/alloccount), to show that steady steps of our layer make none.

using namespace engine;
using physics_units::FromB2;
using physics_units::kMetresPerUnit;
using physics_units::ToB2;

namespace {
// Shared by all three runners, which must take the same number of steps of the same length for
// their times and end positions to be comparable.
constexpr int kSteps = 3000;
constexpr int kRuns = 5;
constexpr float kDt = engine::kFixedDeltaTime;
// kStatics counts the platforms too: 220 floor tiles, 22 walls, 28 ledges, 26 carrots and 4
// platforms.
constexpr int kStatics = 300, kBodies = 40, kPlatforms = 4;

struct StaticBox {
    Vec2 center, size;
    bool trigger;
    bool platform;
};
struct BodyPlan {
    Vec2 at;
    bool circle;
};

// Both sides build from this one list, in this order, so a change here reaches them equally.
std::vector<StaticBox> Statics() {
    std::vector<StaticBox> s;
    // Tiles 18 wide at a spacing of 18 leave no gaps: the floor runs from x = -9 to 3951, beyond
    // the last body's start at 3710.
    for (int i = 0; i < 220; ++i) s.push_back({{i * 18.0f, 0}, {18, 18}, false, false});        // floor tiles
    for (int i = 0; i < 22; ++i) s.push_back({{90.0f + i * 180, 45}, {18, 72}, false, false});  // walls
    for (int i = 0; i < 28; ++i) s.push_back({{40.0f + i * 140, 110}, {54, 18}, false, false});  // ledges
    // Fills up to kStatics: 300 - 270 - 4 = 26. The 270 is the sum of the three loops above and
    // has to change with them.
    for (int i = 0; i < kStatics - 270 - kPlatforms; ++i)
        s.push_back({{30.0f + i * 150, 30}, {10, 10}, true, false});  // carrots
    for (int i = 0; i < kPlatforms; ++i) s.push_back({{500.0f + i * 900, 180}, {54, 18}, false, true});
    return s;
}

// Every fourth body is a circle, 10 of the 40, and the starting heights cycle through 60, 70 and
// 80.
std::vector<BodyPlan> Bodies() {
    std::vector<BodyPlan> b;
    for (int i = 0; i < kBodies; ++i) b.push_back({{200.0f + i * 90, 60.0f + (i % 3) * 10}, i % 4 == 3});
    return b;
}

/// Horizontal and vertical velocity the game asks of body i at step n (NaN: keep).
Vec2 Drive(int i, int n, Vec2 current) {
    // The direction flips every 100 steps and neighbours run opposite ways: body 0 goes left in
    // steps 0 to 99 and right in 100 to 199, body 1 the reverse.
    float dir = ((n / 100 + i) % 2) ? 1.0f : -1.0f;
    // Each body jumps every 60 steps, 7 steps apart from its neighbour: body 0 at steps 0 and 60,
    // body 1 at 53 and 113. In between, the current vertical speed is passed back so that gravity
    // keeps acting.
    float vy = (n + i * 7) % 60 == 0 ? 265.0f : current.y;
    return {90.0f * dir, vy};
}

// The height comes from the step number alone, so both sides get identical positions and no
// rounding error builds up. The platform swings 18 units either way, once in about 126 steps.
Vec2 PlatformAt(const StaticBox& p, int n) {
    return {p.center.x, p.center.y + 18.0f * std::sin(n * 0.05f)};
}

/// The rabbit's eleven probes from position p (offsets as the ground sensing uses them).
template <class Cast>
void Probes(Vec2 p, Cast&& cast) {
    // Body 0 is a box of 12 by 16, with half sizes 6 and 8. At 6.1 and 8.2 from its centre, the
    // side and downward probes start just outside it and don't begin within the body itself. The
    // sign f is the facing: with 1, the first three rays go right and the next three left.
    const float w = 6.1f, h = 8.2f, f = 1.0f;
    cast(Vec2{p.x + w * f, p.y + h - 1}, Vec2{f, 0}, 1.0f);
    cast(Vec2{p.x + w * f, p.y}, Vec2{f, 0}, 1.0f);
    cast(Vec2{p.x + w * f, p.y - h + 0.2f}, Vec2{f, 0}, 1.0f);
    cast(Vec2{p.x - w * f, p.y + h - 1}, Vec2{-f, 0}, 2.0f);
    cast(Vec2{p.x - w * f, p.y}, Vec2{-f, 0}, 2.0f);
    cast(Vec2{p.x - w * f, p.y - h + 0.2f}, Vec2{-f, 0}, 2.0f);
    cast(Vec2{p.x, p.y - h}, Vec2{0, -1}, 2.0f);
    cast(Vec2{p.x + (w - 0.2f), p.y - h}, Vec2{0, -1}, 2.0f);
    cast(Vec2{p.x - (w - 0.2f), p.y - h}, Vec2{0, -1}, 2.0f);
    cast(Vec2{p.x + (w - 0.2f), p.y + (h - 1)}, Vec2{0, 1}, 0.4f);
    cast(Vec2{p.x - (w - 0.2f), p.y + (h - 1)}, Vec2{0, 1}, 0.4f);
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// ---- bare Box2D ----------------------------------------------------------------------------------

class Closest final : public b2RayCastCallback {
public:
    // Stays null when the ray meets nothing but sensors, which the caller counts as no hit.
    b2Fixture* hit = nullptr;
    // Box2D reports fixtures in no particular order. Returning the fraction cuts the ray at this
    // hit, so a later report can only be nearer and the last one stored is the closest: after a
    // hit at 0.8, one at 0.3 replaces it. Returning -1 skips the fixture and leaves the ray as it
    // was.
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
        if (f->IsSensor()) return -1.0f;
        hit = f;
        return fraction;
    }
};

// The result of all three runners. Positions are in the order of Bodies(), so equal indices mean
// the same body.
struct BareResult {
    double seconds;
    std::vector<Vec2> positions;
    int hits;
    long allocations = 0;  // in the steps after the first 100
};

BareResult RunBare() {
    auto statics = Statics();
    auto plans = Bodies();
    b2World world(ToB2({0, -9.81f}));
    // A sleeping body would drop out of the step's work, so sleeping is off to keep the load even.
    world.SetAllowSleeping(false);
    // Same creation order as the wrapper: bodies, then static outlines, then the bodies' outlines.
    std::vector<b2Body*> bodies, platforms;
    for (const BodyPlan& s : plans) {
        b2BodyDef bd;
        bd.type = b2_dynamicBody;
        bd.position = ToB2(s.at);
        bd.fixedRotation = true;
        // With gravity of 9.81 units this makes 784.8 units/s², so a jump at 265 rises about 265²
        // / (2 * 784.8) = 45 units when nothing is in the way.
        bd.gravityScale = 80;
        bodies.push_back(world.CreateBody(&bd));
    }
    // Both shapes may live on the stack because CreateFixture copies the shape it is given. For a
    // circle, size.x is the radius; for a box, size is the full width and height, which SetAsBox
    // wants halved.
    auto fixture = [](b2Body* body, bool circle, Vec2 size, bool sensor) {
        b2PolygonShape polygon;
        b2CircleShape round;
        if (circle) {
            round.m_radius = size.x * kMetresPerUnit;
        } else {
            polygon.SetAsBox(size.x * 0.5f * kMetresPerUnit, size.y * 0.5f * kMetresPerUnit, b2Vec2(0, 0), 0);
        }
        b2FixtureDef fd;
        fd.shape = circle ? static_cast<b2Shape*>(&round) : &polygon;
        fd.density = 1;
        fd.friction = 0.4f;
        fd.isSensor = sensor;
        body->CreateFixture(&fd);
    };
    for (const StaticBox& s : statics) {
        b2BodyDef bd;
        bd.position = ToB2(s.center);
        b2Body* b = world.CreateBody(&bd);
        fixture(b, false, s.size, s.trigger);
        if (s.platform) platforms.push_back(b);
    }
    for (size_t i = 0; i < plans.size(); ++i)
        fixture(bodies[i], plans[i].circle, plans[i].circle ? Vec2{6, 0} : Vec2{12, 16}, false);
    for (b2Body* b : bodies) {  // the designer's mass of 1 replaces Box2D's own
        // The fixtures' mass data is computed first and read back, so that setting the mass to 1
        // keeps their centre.
        b->ResetMassData();
        b2MassData md;
        b->GetMassData(&md);
        md.mass = 1;
        b->SetMassData(&md);
    }

    // Filtered from the same list in the same order as platforms, so index k is the same platform
    // in both. The pointers hold because statics no longer changes.
    std::vector<const StaticBox*> platformPlans;
    for (const StaticBox& s : statics)
        if (s.platform) platformPlans.push_back(&s);
    int hits = 0;
    // Building the world stays outside the timing; the velocity calls, platform moves and ray
    // casts are inside it, as they are in the layer's runs.
    auto t0 = std::chrono::steady_clock::now();
    for (int n = 0; n < kSteps; ++n) {
        // Velocities, platforms, probes, then the step: GameStep and FixedStep keep this order
        // too. Changing it on one side alone would let the end positions drift apart.
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->SetLinearVelocity(
                ToB2(Drive(static_cast<int>(i), n, FromB2(bodies[i]->GetLinearVelocity()))));
        for (size_t k = 0; k < platforms.size(); ++k)
            platforms[k]->SetTransform(ToB2(PlatformAt(*platformPlans[k], n)), 0);
        Probes(FromB2(bodies[0]->GetPosition()), [&](Vec2 o, Vec2 d, float len) {
            Closest cb;
            world.RayCast(&cb, ToB2(o), ToB2(o + d * len));
            hits += cb.hit != nullptr;
        });
        // 8 velocity and 3 position iterations; these settle how the contacts are solved, and so
        // affect both the cost and the end state.
        world.Step(kDt, 8, 3);
    }
    auto t1 = std::chrono::steady_clock::now();
    BareResult r{Seconds(t0, t1), {}, hits};
    for (b2Body* b : bodies) r.positions.push_back(FromB2(b->GetPosition()));
    return r;
}

// ---- our layer -----------------------------------------------------------------------------------

struct OurWorld {
    std::vector<Rigidbody2D*> bodies;
    std::vector<Transform*> platforms;
    std::vector<const StaticBox*> platformPlans;
    // platformPlans points into this vector, so it must not grow after Build, and an OurWorld must
    // not be copied, or the copy would point into the original.
    std::vector<StaticBox> statics = Statics();
    int hits = 0;

    // Call once per OurWorld: it appends to the lists, and a second call would add a second set of
    // bodies and platforms.
    void Build(Scene& scene) {
        for (const StaticBox& s : statics) {
            GameObject* g = scene.CreateGameObject("static");
            g->transform().SetPosition({s.center.x, s.center.y, 0});
            auto* box = g->AddComponent<BoxCollider2D>();
            box->size = s.size;
            box->isTrigger = s.trigger;
            if (s.platform) {
                platforms.push_back(&g->transform());
                platformPlans.push_back(&s);
            }
        }
        for (const BodyPlan& s : Bodies()) {
            GameObject* g = scene.CreateGameObject("body");
            g->transform().SetPosition({s.at.x, s.at.y, 0});
            auto* rb = g->AddComponent<Rigidbody2D>();
            rb->gravityScale = 80;
            if (s.circle)
                g->AddComponent<CircleCollider2D>()->radius = 6;
            else
                g->AddComponent<BoxCollider2D>()->size = {12, 16};
            bodies.push_back(rb);
        }
    }

    /// What the game does in one fixed step before physics runs.
    void GameStep(int n) {
        // Mirrors RunBare's loop call for call, so that the difference in time is the layer's own
        // cost.
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->SetVelocity(Drive(static_cast<int>(i), n, bodies[i]->velocity()));
        for (size_t k = 0; k < platforms.size(); ++k) {
            Vec2 p = PlatformAt(*platformPlans[k], n);
            platforms[k]->SetPosition({p.x, p.y, 0});
        }
        Vec3 p = bodies[0]->transform().position();
        // Each hit adds 1, matching the non-null test on the bare side, so the printed hit totals
        // can be compared.
        Probes({p.x, p.y},
               [&](Vec2 o, Vec2 d, float len) { hits += static_cast<bool>(Physics2D::Raycast(o, d, len)); });
    }

    std::vector<Vec2> Positions() const {
        std::vector<Vec2> out;
        for (Rigidbody2D* rb : bodies) {
            Vec3 p = rb->transform().position();
            out.push_back({p.x, p.y});
        }
        return out;
    }
};

/// Runs the game's part in FixedUpdate, as the rabbit and the enemies do.
class Driver final : public Behaviour {
public:
    // Must be set before the first frame, since FixedUpdate uses it unchecked.
    OurWorld* world = nullptr;
    // Counts fixed steps, not frames; the first one is step 0, as in the other runners.
    int n = 0;

private:
    void FixedUpdate() override { world->GameStep(n++); }
};

BareResult RunLayer() {
    Engine e;
    OurWorld w;
    w.Build(e.activeScene());
    // Fetched after the engine is built, so that the reference belongs to this run's engine.
    PhysicsWorld& physics = PhysicsWorld::Get();
    auto t0 = std::chrono::steady_clock::now();
    long before = 0;
    for (int n = 0; n < kSteps; ++n) {
        // The first 100 steps may still allocate while things settle, so the count covers the last
        // 2900. The time covers all 3000.
        if (n == 100) before = alloccount::Count();
        w.GameStep(n);
        physics.FixedStep(kDt);
    }
    auto t1 = std::chrono::steady_clock::now();
    // Read before Positions() builds its vector, which would otherwise be counted as an allocation
    // of the steps.
    long allocations = alloccount::Count() - before;
    return {Seconds(t0, t1), w.Positions(), w.hits, allocations};
}

BareResult RunFrames() {
    Engine e;
    OurWorld w;
    w.Build(e.activeScene());
    // The driver takes over the GameStep call that RunLayer makes itself, so the extra time is
    // that of the frame around it.
    e.activeScene().CreateGameObject("driver")->AddComponent<Driver>()->world = &w;
    auto t0 = std::chrono::steady_clock::now();
    long before = 0;
    for (int n = 0; n < kSteps; ++n) {
        if (n == 100) before = alloccount::Count();
        // A frame as long as the fixed step gives one FixedUpdate per frame, so this run also
        // makes 3000 steps.
        e.RunFrame(kDt);
    }
    auto t1 = std::chrono::steady_clock::now();
    long allocations = alloccount::Count() - before;
    return {Seconds(t0, t1), w.Positions(), w.hits, allocations};
}

// The greatest distance between bodies of equal index; 0 means both sides ended in the same place.
float MaxDifference(const std::vector<Vec2>& a, const std::vector<Vec2>& b) {
    float d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d = std::max(d, (a[i] - b[i]).Length());
    return d;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "bench_physics [bare|layer]: %d static boxes, %d dynamic bodies and 11 ray casts per step,\n"
            "%d steps, best of %d: bare Box2D, our physics layer over it, and whole engine frames.\n"
            "Prints the cost of a step and the ratios to bare Box2D, the ray hits and the largest\n"
            "difference in body positions between bare Box2D and the layer, and the heap allocations\n"
            "made in steady stepping. \"bare\" or \"layer\" runs one side only (for a profiler).\n"
            "Goals: the layer costs at most 1.3x bare Box2D; no heap allocation in steady stepping.\n",
            kStatics, kBodies, kSteps, kRuns);
        return 0;
    }
    // Started once for the whole program; the runners take differences of Count(), so earlier runs
    // don't disturb their figures.
    alloccount::Start();
    // "bench_physics layer" or "bench_physics bare" runs one side only (for a profiler).
    if (argc > 1) {
        std::string which = argv[1];
        double s = 0;
        // Any word but "bare" runs the layer. Unlike the full comparison this gives the mean of
        // the runs, not the best: 0.15 s in total is 0.15 / 5 / 3000 = 10 us a step.
        for (int run = 0; run < kRuns; ++run) s += which == "bare" ? RunBare().seconds : RunLayer().seconds;
        std::printf("%s: %.2f us/step\n", which.c_str(), s / kRuns / kSteps * 1e6);
        return 0;
    }
    // Larger than any real time, so the first run always replaces it.
    double bare = 1e30, layer = 1e30, frames = 1e30;
    BareResult lastBare{}, lastLayer{}, lastFrames{};
    // Taking turns spreads a slow spell of the machine over all three sides instead of spoiling
    // one side's runs.
    for (int run = 0; run < kRuns; ++run) {  // interleaved, best of each
        lastBare = RunBare();
        bare = std::min(bare, lastBare.seconds);
        lastLayer = RunLayer();
        layer = std::min(layer, lastLayer.seconds);
        lastFrames = RunFrames();
        frames = std::min(frames, lastFrames.seconds);
    }
    auto us = [](double s) { return s / kSteps * 1e6; };
    std::printf("physics: %d static boxes, %d dynamic bodies, 11 ray casts per step, %d steps (best of %d)\n",
                kStatics, kBodies, kSteps, kRuns);
    std::printf("  bare Box2D            %8.2f us/step\n", us(bare));
    std::printf("  our physics layer     %8.2f us/step   ratio %.3f (goal <= 1.3)\n", us(layer),
                layer / bare);
    std::printf("  full engine frames    %8.2f us/step   ratio %.3f\n", us(frames), frames / bare);
    std::printf("  ray hits: bare %d, layer %d, frames %d; largest position difference %.6f units\n",
                lastBare.hits, lastLayer.hits, lastFrames.hits,
                MaxDifference(lastBare.positions, lastLayer.positions));
    std::printf("  heap allocations in steps 100..%d: layer %ld, frames %ld\n", kSteps, lastLayer.allocations,
                lastFrames.allocations);
    bench::Row("physics layer over bare Box2D", bench::Format("%.2fx", layer / bare), "<= 1.3x",
               layer / bare <= 1.3);
    // The exit code rests on the layer's ratio alone: 1.25 returns 0 and 1.35 returns 1.
    return layer / bare <= 1.3 ? 0 : 1;
}
