// Box2D's continuous collision asks for the time of impact of every pair of a moving body and the
// ground it overlaps, every step: a barrel rolling along a floor, a walker on its ledge, the rabbit
// on the ground. Almost always the answer is "no impact in this step", and the library spends a
// distance computation and a separating-axis search to find that out: a sixth of a busy level's
// frame. This definition takes the place of the library's function (the library calls it through
// the dynamic linker, and an executable's definition comes first, as with its timer) and answers
// that common case itself, with a cheaper proof; every other pair goes to the library's own
// function, found with dlsym.
//
// The answer is the same as the library's: the step only tells "touching at time t" apart from
// everything else (separated, failed, overlapped all mean "no event"), and the proof only answers
// "separated" when the library could not have found the pair touching at any time of the sweep.
#include "engine/physics/Box2DTimeOfImpact.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace engine::box2d_toi {
namespace {

// The cheap first look: each outline's box around its centre of mass (exact for a body that stands
// upright and does not turn, a ball around the centre for any other), sliding with the centre. Most
// pairs are a body and the ground or a wall, both upright boxes, and this look settles them, so it
// works on four floats at once: x and y at both ends of the sweep, or the four sides of a box.
using Quad = float __attribute__((vector_size(4 * sizeof(float))));

// Comparisons rather than std::min/max: they become single min/max instructions.
inline float Max(float a, float b) {
    return a < b ? b : a;
}
inline Quad Min(Quad a, Quad b) {
    return b < a ? b : a;
}
inline Quad Max(Quad a, Quad b) {
    return a < b ? b : a;
}
inline Quad Swapped(Quad q) {  // the two halves exchanged: the other end, or the opposite sides
    return __builtin_shufflevector(q, q, 2, 3, 0, 1);
}
inline float Largest(Quad q) {
    q = Max(q, Swapped(q));
    return Max(q[0], q[1]);
}

struct Rough {
    Quad centre;  // the centre of mass: x, y at the sweep's start, then x, y at tMax
    Quad sides;   // how far the outline reaches from it: right, up, left, down
};

// Two vertices, or one twice.
inline Quad Vertices(const b2Vec2* v) {
    Quad q;
    std::memcpy(&q, v, sizeof q);
    return q;
}
inline Quad Vertex(const b2Vec2& v) {
    return Quad{v.x, v.y, v.x, v.y};
}

// The box of the vertices: their largest x and y in lanes 0 and 1, their least in lanes 2 and 3.
// Out of line: only the outlines with other than one or four vertices come here.
[[gnu::noinline]] Quad AnyVertexBox(const b2Vec2* v, int count) {
    const int n = count < b2_maxPolygonVertices ? count : b2_maxPolygonVertices;
    Quad hi = n >= 2 ? Vertices(v) : Vertex(v[0]), lo = hi;
    int i = 2;
    for (; i + 1 < n; i += 2) {
        const Quad q = Vertices(v + i);
        hi = Max(hi, q);
        lo = Min(lo, q);
    }
    if (i < n) {
        const Quad q = Vertex(v[i]);
        hi = Max(hi, q);
        lo = Min(lo, q);
    }
    hi = Max(hi, Swapped(hi));
    lo = Min(lo, Swapped(lo));
    return __builtin_shufflevector(hi, lo, 0, 1, 4, 5);
}

inline Quad VertexBox(const b2Vec2* v, int n) {
    if (n == 4) {  // a box, as most outlines are
        const Quad p = Vertices(v), q = Vertices(v + 2);
        const Quad hi = Max(p, q), lo = Min(p, q);
        return __builtin_shufflevector(Max(hi, Swapped(hi)), Min(lo, Swapped(lo)), 0, 1, 4, 5);
    }
    if (n == 1) return Vertex(v[0]);  // a ball
    return AnyVertexBox(v, n);
}

// The farthest vertex from the centre of mass (out of line: few bodies turn).
[[gnu::noinline]] float Reach(const b2Vec2* v, int n, b2Vec2 centre) {
    float most = 0;
    for (int i = 0; i < n; ++i) {
        const float dx = v[i].x - centre.x, dy = v[i].y - centre.y;
        most = Max(most, dx * dx + dy * dy);
    }
    return std::sqrt(most);
}

// True when the body stands upright and does not turn over the sweep: both angles are zero, of
// either sign. They lie side by side in the sweep and are looked at as one word.
inline bool Upright(const b2Sweep& sweep) {
    static_assert(offsetof(b2Sweep, a) == offsetof(b2Sweep, a0) + sizeof(float));
    std::uint64_t angles;
    std::memcpy(&angles, reinterpret_cast<const char*>(&sweep) + offsetof(b2Sweep, a0), sizeof angles);
    return (angles & 0x7fffffff7fffffffu) == 0;
}

inline Quad Centre(const b2Sweep& sweep, float tMax) {
    Quad c{sweep.c0.x, sweep.c0.y, sweep.c.x, sweep.c.y};
    if (tMax != 1.0f) {  // a sub-step's sweep ends early
        c[2] = (1.0f - tMax) * sweep.c0.x + tMax * sweep.c.x;
        c[3] = (1.0f - tMax) * sweep.c0.y + tMax * sweep.c.y;
    }
    return c;
}

inline Quad Sides(const b2DistanceProxy& proxy, const b2Sweep& sweep) {
    const b2Vec2 c = sweep.localCenter;
    if (Upright(sweep)) {
        // Taking the centre off after the min and max gives the same floats (rounding keeps the
        // order), and so does negating: these are the box's own sides.
        const Quad flip = {1, 1, -1, -1};
        return (VertexBox(proxy.m_vertices, proxy.m_count) - Quad{c.x, c.y, c.x, c.y}) * flip;
    }
    const int n = proxy.m_count < b2_maxPolygonVertices ? proxy.m_count : b2_maxPolygonVertices;
    const float reach = Reach(proxy.m_vertices, n, c);
    return Quad{reach, reach, reach, reach};
}

// The largest coordinate the outline's box reaches over the sweep, at either end, in each lane.
inline Quad Farthest(const Rough& r) {
    return Max(r.centre, -r.centre) + Max(r.sides, Swapped(r.sides));
}

// The least gap between the boxes along x (lane 0) and y (lane 1) over the sweep: each box slides
// on a straight line, so the gap on either side is least at an end.
inline Quad RoughGap(const Rough& a, const Rough& b) {
    const Quad d = b.centre - a.centre;
    // The sides that face each other: a's right and b's left, a's top and b's bottom, then the
    // same with b on the other side.
    const Quad facing = a.sides + Swapped(b.sides);
    const Quad ahead = d - __builtin_shufflevector(facing, facing, 0, 1, 0, 1);    // b beyond a
    const Quad behind = -d - __builtin_shufflevector(facing, facing, 2, 3, 2, 3);  // b before a
    return Max(Min(ahead, Swapped(ahead)), Min(behind, Swapped(behind)));
}

// The least gap that proves the pair apart: the library stops at a distance between the cores
// (outlines without their skins) below target + tolerance, and it measures in floats, so the bound
// keeps a margin for their rounding (and for this one's) that grows with the coordinates' size.
float Needed(const b2DistanceProxy& pa, const b2DistanceProxy& pb, float size) {
    const float totalRadius = pa.m_radius + pb.m_radius;
    const float target = Max(b2_linearSlop, totalRadius - 3.0f * b2_linearSlop);
    const float tolerance = 0.25f * b2_linearSlop;
    return target + tolerance + 0.05f * b2_linearSlop + 64.0f * FLT_EPSILON * size;
}

// The pairs the boxes tell apart. Along y first: that is what decides for a body on the ground.
inline bool RoughlyApart(const b2TOIInput& input) {
    const b2DistanceProxy& pa = input.proxyA;
    const b2DistanceProxy& pb = input.proxyB;
    Rough ra, rb;
    ra.centre = Centre(input.sweepA, input.tMax);
    rb.centre = Centre(input.sweepB, input.tMax);
    ra.sides = Sides(pa, input.sweepA);
    rb.sides = Sides(pb, input.sweepB);
    const float size = Largest(Max(Farthest(ra), Farthest(rb)));
    const float needed = Needed(pa, pb, size);
    const Quad gap = RoughGap(ra, rb);
    return gap[1] > needed || gap[0] > needed;
}

using Function = void (*)(b2TOIOutput*, const b2TOIInput*);

Function Library() {
    static const Function f = [] {
        auto found =
            reinterpret_cast<Function>(dlsym(RTLD_NEXT, "_Z14b2TimeOfImpactP11b2TOIOutputPK10b2TOIInput"));
        if (!found) {
            std::fprintf(stderr, "quickhop: Box2D's time of impact is not in the loaded libraries: %s\n",
                         dlerror());
            std::abort();
        }
        return found;
    }();
    return f;
}

inline bool Countable(const b2TOIInput& input) {
    return input.proxyA.m_count >= 1 && input.proxyB.m_count >= 1;
}

// The step's answer for a pair proven apart: no impact before tMax.
inline void Separated(b2TOIOutput* output, const b2TOIInput* input) {
#ifndef NDEBUG
    // The proof must never hide an impact: checked against the library's own answer.
    b2TOIOutput library;
    LibraryTimeOfImpact(&library, input);
    if (library.state == b2TOIOutput::e_touching) {
        std::fprintf(stderr, "quickhop: the time of impact's shortcut hid an impact at t=%g\n",
                     static_cast<double>(library.t));
        std::abort();
    }
#endif
    output->state = b2TOIOutput::e_separated;
    output->t = input->tMax;
}

}  // namespace

bool SeparatedThroughout(const b2TOIInput& input) {
    return Countable(input) && RoughlyApart(input);
}

// Out of line, so that the shortcut stays a short leaf.
[[gnu::noinline]] void LibraryTimeOfImpact(b2TOIOutput* output, const b2TOIInput* input) {
    Library()(output, input);
}

void Keep() {
    Library();
}

}  // namespace engine::box2d_toi

void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input) {
    namespace toi = engine::box2d_toi;
    if (toi::SeparatedThroughout(*input)) {
        toi::Separated(output, input);
        return;
    }
    toi::LibraryTimeOfImpact(output, input);
}
