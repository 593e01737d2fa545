#include "engine/physics/Box2DTimeOfImpact.h"

#include <cmath>
#include <random>
#include <string>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace {
using engine::box2d_toi::LibraryTimeOfImpact;
using engine::box2d_toi::SeparatedThroughout;

// One moving outline: a shape, where its body's centre of mass starts and ends the step (metres),
// and its angle at both ends.
struct Mover {
    const b2Shape* shape;
    b2Vec2 from, to;
    float angleFrom = 0, angleTo = 0;
    b2Vec2 localCentre{0, 0};
};

b2TOIInput Input(const Mover& a, const Mover& b, float tMax = 1.0f) {
    b2TOIInput in;
    in.proxyA.Set(a.shape, 0);
    in.proxyB.Set(b.shape, 0);
    auto sweep = [](const Mover& m) {
        b2Sweep s;
        s.localCenter = m.localCentre;
        s.c0 = m.from;
        s.c = m.to;
        s.a0 = m.angleFrom;
        s.a = m.angleTo;
        s.alpha0 = 0;
        return s;
    };
    in.sweepA = sweep(a);
    in.sweepB = sweep(b);
    in.tMax = tMax;
    return in;
}

b2TOIOutput::State Library(const b2TOIInput& in) {
    b2TOIOutput out;
    LibraryTimeOfImpact(&out, &in);
    return out.state;
}

// A tally of random pairs: how many the library found touching and how many the shortcut took.
// `Check` fails the test when the shortcut takes a pair the library finds touching.
struct Tally {
    int shortcuts = 0, touching = 0;
    void Check(const b2TOIInput& in, int pair) {
        const bool libraryTouching = Library(in) == b2TOIOutput::e_touching;
        touching += libraryTouching;
        if (!SeparatedThroughout(in)) return;
        ++shortcuts;
        ASSERT_FALSE(libraryTouching) << "pair " << pair;
    }
};

b2PolygonShape Box(float hx, float hy) {
    b2PolygonShape p;
    p.SetAsBox(hx, hy);
    return p;
}

b2CircleShape Ball(float r) {
    b2CircleShape c;
    c.m_radius = r;
    return c;
}

// The pairs the game's levels are full of, and the ones that do meet in the step. A floor is a
// run of tiles, 1.125 m each; the rabbit's box is 0.75 x 1 m.
TEST(Box2DTimeOfImpact, AnswersTheRestingPairsItselfAndLeavesImpactsToTheLibrary) {
    const b2PolygonShape floor = Box(10, 0.5625f), rabbit = Box(0.375f, 0.5f), wall = Box(0.5625f, 5);
    const b2CircleShape barrel = Ball(0.5f);
    const float slop = b2_linearSlop;
    // Resting: the skins overlap by a slop, as Box2D's solver leaves them.
    const float restRabbit = 0.5625f + 0.5f + 2 * b2_polygonRadius - slop;
    const float restBarrel = 0.5625f + 0.5f + b2_polygonRadius - slop;
    struct Case {
        std::string what;
        Mover a, b;
        bool shortcut;  // the game answers "separated" itself
        float tMax = 1.0f;
    };
    const Case cases[] = {
        {"the rabbit running on the floor",
         {&rabbit, {300, restRabbit}, {300.73f, restRabbit}},
         {&floor, {300, 0}, {300, 0}},
         true},
        {"a barrel rolling (turning) on the floor",
         {&barrel, {-20, restBarrel}, {-19.9f, restBarrel}, 0, -0.2f},
         {&floor, {-20, 0}, {-20, 0}},
         true},
        {"a walker beside a wall, walking away",
         {&rabbit, {1.0f, 2}, {0.98f, 2}},
         {&wall, {0, 2}, {0, 2}},
         true},
        {"a box well above the floor, falling slowly",
         {&rabbit, {0, 2}, {0, 1.98f}},
         {&floor, {0, 0}, {0, 0}},
         true},
        {"the rabbit landing fast",
         {&rabbit, {0, restRabbit + 0.3f}, {0, restRabbit - 0.4f}},
         {&floor, {0, 0}, {0, 0}},
         false},
        {"a barrel rolling into a wall",
         {&barrel, {-1.5f, 2}, {-0.2f, 2}, 0, -2.0f},
         {&wall, {0, 2}, {0, 2}},
         false},
        {"the rabbit pressed into the floor a little more each step",
         {&rabbit, {0, restRabbit}, {0, restRabbit - 0.02f}},
         {&floor, {0, 0}, {0, 0}},
         false},
        // A sub-step sweeps only part of the step: what lies beyond its end does not count, and
        // what lies before it does.
        {"a walker running at a wall that a sub-step stops short of",
         {&rabbit, {-2, 2}, {-0.5f, 2}},
         {&wall, {0, 2}, {0, 2}},
         true,
         0.4f},
        {"a walker running at a wall that a sub-step reaches",
         {&rabbit, {-2, 2}, {-0.5f, 2}},
         {&wall, {0, 2}, {0, 2}},
         false,
         0.9f},
        {"a barrel falling onto the floor, far along the level, in a short sub-step",
         {&barrel, {4000, restBarrel + 0.3f}, {4000, restBarrel - 0.3f}, 0, 0.5f},
         {&floor, {4000, 0}, {4000, 0}},
         false,
         0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool swapped : {false, true}) {
            const b2TOIInput in = swapped ? Input(c.b, c.a, c.tMax) : Input(c.a, c.b, c.tMax);
            EXPECT_EQ(SeparatedThroughout(in), c.shortcut);
            EXPECT_EQ(Library(in) == b2TOIOutput::e_touching, !c.shortcut);
        }
    }
    // What the step receives: the library's answer where the game has none.
    b2TOIOutput out;
    const b2TOIInput landing =
        Input({&rabbit, {0, restRabbit + 0.3f}, {0, restRabbit - 0.4f}}, {&floor, {0, 0}, {0, 0}});
    b2TimeOfImpact(&out, &landing);
    EXPECT_EQ(out.state, b2TOIOutput::e_touching);
    EXPECT_GT(out.t, 0.3f);
    EXPECT_LT(out.t, 0.5f);
}

// The shortcut may only say "separated" where the library could not have found the pair touching:
// thousands of random pairs of boxes, balls, slanted polygons and edges, turning or not, near and
// far from the origin, moving little or much.
TEST(Box2DTimeOfImpact, NeverHidesAnImpactTheLibraryWouldFind) {
    std::mt19937 rng(20261225);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    b2PolygonShape boxes[3] = {Box(0.375f, 0.5f), Box(10, 0.5625f), Box(0.1f, 2)};
    b2PolygonShape wedge;
    const b2Vec2 wedgePoints[3] = {{-0.5f, -0.3f}, {0.6f, -0.3f}, {0.1f, 0.7f}};
    wedge.Set(wedgePoints, 3);
    b2CircleShape balls[2] = {Ball(0.5f), Ball(0.05f)};
    balls[1].m_p.Set(0.2f, 0.1f);  // off the centre of mass: turning moves it
    b2EdgeShape edge;
    edge.SetTwoSided({-2, 0}, {2, 0.3f});
    const b2Shape* shapes[] = {&boxes[0], &boxes[1], &boxes[2], &wedge, &balls[0], &balls[1], &edge};

    Tally tally;
    for (int i = 0; i < 40000; ++i) {
        const float far = (i % 4 == 0) ? 400.0f : 0.0f;
        const float reach = (i % 3 == 0) ? 0.05f : (i % 3 == 1 ? 0.5f : 2.5f);
        auto mover = [&](const b2Shape* s) {
            Mover m{s, {far + uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f)}, {}};
            m.to = m.from + b2Vec2(uniform(-reach, reach), uniform(-reach, reach));
            const int turning = static_cast<int>(rng() % 3);
            m.angleFrom = turning == 0 ? 0.0f : uniform(-3.2f, 3.2f);
            m.angleTo = turning == 2 ? m.angleFrom + uniform(-1, 1) : m.angleFrom;
            if (rng() % 2) m.localCentre.Set(uniform(-0.2f, 0.2f), uniform(-0.2f, 0.2f));
            return m;
        };
        Mover a = mover(shapes[rng() % 7]), b = mover(shapes[rng() % 7]);
        if (rng() % 2) b.to = b.from;  // the ground stays where it is
        ASSERT_NO_FATAL_FAILURE(tally.Check(Input(a, b), i));
    }
    // Both answers were common enough to mean something.
    EXPECT_GT(tally.shortcuts, 5000);
    EXPECT_GT(tally.touching, 2000);
}

// Right at the edge: a body resting (or sliding) beside the ground at core gaps a hair either side
// of where the library starts to call it touching. The shortcut may take only the far side, and
// must take it from a little way on, or resting bodies would all go to the library.
TEST(Box2DTimeOfImpact, TakesOnlyThePairsTheLibraryCallsApartAtTheEdgeOfTouching) {
    const b2PolygonShape floor = Box(10, 0.5625f), rabbit = Box(0.375f, 0.5f);
    const b2CircleShape ball = Ball(0.4f);
    const float edge = b2_linearSlop + 0.25f * b2_linearSlop;  // the library's target + tolerance
    struct Body {
        const b2Shape* shape;
        float reach;  // from the centre to the core's side that faces the floor
        float skin;
    };
    const Body bodies[] = {{&rabbit, 0.5f, b2_polygonRadius}, {&ball, 0.0f, 0.4f}};
    int taken = 0;
    for (const Body& body : bodies) {
        for (float x : {0.0f, 1500.0f}) {
            for (bool sideways : {false, true}) {
                for (int step = -20; step <= 40; ++step) {
                    const float gap = edge + 0.0001f * step + (body.skin - b2_polygonRadius);
                    const float y = 0.5625f + body.reach + gap;
                    SCOPED_TRACE(testing::Message()
                                 << "x " << x << " gap " << gap << " sideways " << sideways);
                    // On the floor's top, or beside its right end, sliding along it.
                    const b2Vec2 from = sideways ? b2Vec2(x + 10 + (y - 0.5625f), 0) : b2Vec2(x, y);
                    const b2Vec2 along = sideways ? b2Vec2(0, 0.05f) : b2Vec2(0.05f, 0);
                    const b2TOIInput in = Input({body.shape, from, from + along}, {&floor, {x, 0}, {x, 0}});
                    const bool touching = Library(in) == b2TOIOutput::e_touching;
                    const bool shortcut = SeparatedThroughout(in);
                    EXPECT_FALSE(touching && shortcut);
                    taken += shortcut;
                    if (x == 0 && step >= 20) {  // a slop past the edge
                        EXPECT_TRUE(shortcut);
                    }
                }
            }
        }
    }
    EXPECT_GT(taken, 0);
}

// The same promise for what the quick look at the boxes must get right on its own: outlines of
// every vertex count (a box's four take their own path), sub-steps that end before the step does,
// angles of zero with either sign, and centres of mass well off the outline.
TEST(Box2DTimeOfImpact, NeverHidesAnImpactWhateverTheOutlineOrSweep) {
    std::mt19937 rng(20261226);
    auto uniform = [&rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    b2PolygonShape polygons[8];
    b2CircleShape point = Ball(0.02f);
    point.m_p.Set(-0.3f, -0.25f);  // off the body's origin, below and behind it
    b2EdgeShape edge;
    edge.SetTwoSided({-1.2f, 0.1f}, {0.8f, -0.4f});
    const b2Shape* shapes[8];  // shapes[i] has i + 1 vertices
    shapes[0] = &point;
    shapes[1] = &edge;
    for (int count = 3; count <= 8; ++count) {
        // A regular outline, stretched and turned, so that Box2D keeps every vertex.
        b2Vec2 points[8];
        const float turn = 0.3f * count, sx = 0.3f + 0.2f * count, sy = 1.5f - 0.1f * count;
        for (int i = 0; i < count; ++i) {
            const float a = turn + 2 * b2_pi * i / count;
            points[i].Set(sx * std::cos(a) + 0.1f, sy * std::sin(a) - 0.2f);
        }
        polygons[count - 1].Set(points, count);
        ASSERT_EQ(polygons[count - 1].m_count, count);
        shapes[count - 1] = &polygons[count - 1];
    }

    Tally tally;
    int shortSteps = 0;
    for (int i = 0; i < 20000; ++i) {
        const float far = (i % 5 == 0) ? -2500.0f : 0.0f;
        const float reach = (i % 3 == 0) ? 0.05f : (i % 3 == 1 ? 0.6f : 2.5f);
        auto mover = [&](const b2Shape* s) {
            Mover m{s, {far + uniform(-2, 2), uniform(-2, 2)}, {}};
            m.to = m.from + b2Vec2(uniform(-reach, reach), uniform(-reach, reach));
            // Upright (a zero of either sign), turned, turning, starting or stopping to turn.
            const int kind = static_cast<int>(rng() % 6);
            const float turned = uniform(-3.2f, 3.2f), turn = uniform(-1, 1);
            const float from[] = {0.0f, -0.0f, turned, turned, 0.0f, turn};
            const float to[] = {0.0f, -0.0f, turned, turned + turn, turn, 0.0f};
            m.angleFrom = from[kind];
            m.angleTo = to[kind];
            if (rng() % 2) m.localCentre.Set(uniform(-3, 3), uniform(-3, 3));
            return m;
        };
        Mover a = mover(shapes[rng() % 8]), b = mover(shapes[rng() % 8]);
        if (rng() % 2) b.to = b.from;
        const float tMax = (rng() % 3 == 0) ? uniform(0.05f, 1.0f) : 1.0f;
        shortSteps += tMax < 1.0f;
        ASSERT_NO_FATAL_FAILURE(tally.Check(Input(a, b, tMax), i));
    }
    EXPECT_GT(tally.shortcuts, 3000);
    EXPECT_GT(tally.touching, 1000);
    EXPECT_GT(shortSteps, 5000);
}

}  // namespace
