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

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <dlfcn.h>

namespace engine::box2d_toi {
namespace {

// A proxy's outline over the sweep: when its body does not turn, every vertex moves on a straight
// line (exact); when it does, it is bounded by a ball around the centre of mass, which moves on a
// straight line too.
struct Moving {
    double cx[2], cy[2];  // centre of mass at the sweep's start and at tMax
    bool turns;
    double reach;  // when it turns: the farthest vertex from the centre of mass
    int count;     // when it does not: the vertices around the centre of mass, turned
    double wx[b2_maxPolygonVertices], wy[b2_maxPolygonVertices];
};

void Describe(const b2DistanceProxy& proxy, const b2Sweep& sweep, float tMax, Moving& m) {
    m.cx[0] = sweep.c0.x;
    m.cy[0] = sweep.c0.y;
    const double t = tMax;
    m.cx[1] = (1.0 - t) * sweep.c0.x + t * sweep.c.x;
    m.cy[1] = (1.0 - t) * sweep.c0.y + t * sweep.c.y;
    m.turns = sweep.a0 != sweep.a;
    m.count = std::min(proxy.m_count, static_cast<int>(b2_maxPolygonVertices));
    const double lx = sweep.localCenter.x, ly = sweep.localCenter.y;
    if (m.turns) {
        double most = 0;
        for (int i = 0; i < m.count; ++i) {
            const double dx = proxy.m_vertices[i].x - lx, dy = proxy.m_vertices[i].y - ly;
            most = std::max(most, dx * dx + dy * dy);
        }
        m.reach = std::sqrt(most);
        return;
    }
    m.reach = 0;
    double c = 1, s = 0;  // most bodies that do not turn stand upright
    if (sweep.a0 != 0) {
        b2Sweep normal = sweep;
        normal.Normalize();  // as the library does: the same angle, the same rotation
        const b2Rot q(normal.a0);
        c = q.c;
        s = q.s;
    }
    for (int i = 0; i < m.count; ++i) {
        const double vx = proxy.m_vertices[i].x - lx, vy = proxy.m_vertices[i].y - ly;
        m.wx[i] = s == 0 ? vx : c * vx - s * vy;
        m.wy[i] = s == 0 ? vy : s * vx + c * vy;
    }
}

// The lowest and highest projection of the outline on the axis (nx, ny) at one end of the sweep.
void Extent(const Moving& m, double nx, double ny, int end, double& lo, double& hi) {
    const double centre = nx * m.cx[end] + ny * m.cy[end];
    if (m.turns) {
        lo = centre - m.reach;
        hi = centre + m.reach;
        return;
    }
    lo = DBL_MAX;
    hi = -DBL_MAX;
    for (int i = 0; i < m.count; ++i) {
        const double p = centre + nx * m.wx[i] + ny * m.wy[i];
        lo = std::min(lo, p);
        hi = std::max(hi, p);
    }
}

// The gap between the two outlines along the unit axis (nx, ny), the least over the sweep; below
// zero when they overlap along it at some time. Along a fixed axis both outlines only slide (or stay
// within their balls), so the gap on either side is a concave function of time, least at an end.
double GapAlong(const Moving& a, const Moving& b, double nx, double ny) {
    double alo[2], ahi[2], blo[2], bhi[2];
    for (int end = 0; end < 2; ++end) {
        Extent(a, nx, ny, end, alo[end], ahi[end]);
        Extent(b, nx, ny, end, blo[end], bhi[end]);
    }
    const double ahead = std::min(blo[0] - ahi[0], blo[1] - ahi[1]);   // b beyond a along the axis
    const double behind = std::min(alo[0] - bhi[0], alo[1] - bhi[1]);  // b before a
    return std::max(ahead, behind);
}

// Calls `visit` with the unit edge normals of an outline that does not turn, until it returns true.
template <typename Visit>
bool EdgeNormals(const Moving& m, Visit&& visit) {
    if (m.turns || m.count < 2) return false;
    const int edges = m.count == 2 ? 1 : m.count;
    for (int i = 0; i < edges; ++i) {
        const int j = (i + 1) % m.count;
        const double ex = m.wx[j] - m.wx[i], ey = m.wy[j] - m.wy[i];
        const double len = std::sqrt(ex * ex + ey * ey);
        if (len > 0 && visit(ey / len, -ex / len)) return true;
    }
    return false;
}

// The cheap first look: each outline's box around its centre of mass (exact for a body that stands
// upright and does not turn, a ball around the centre for any other), sliding with the centre.
struct Rough {
    float cx0, cy0, cx1, cy1;
    float left, right, bottom, top;
    float reach;
};

void RoughOf(const b2DistanceProxy& proxy, const b2Sweep& sweep, float tMax, Rough& r) {
    r.cx0 = sweep.c0.x;
    r.cy0 = sweep.c0.y;
    r.cx1 = (1.0f - tMax) * sweep.c0.x + tMax * sweep.c.x;
    r.cy1 = (1.0f - tMax) * sweep.c0.y + tMax * sweep.c.y;
    const b2Vec2 lc = sweep.localCenter;
    const int n = std::min(proxy.m_count, static_cast<int>(b2_maxPolygonVertices));
    if (sweep.a0 == 0 && sweep.a == 0) {
        r.left = r.bottom = FLT_MAX;
        r.right = r.top = -FLT_MAX;
        for (int i = 0; i < n; ++i) {
            const b2Vec2 v = proxy.m_vertices[i] - lc;
            r.left = std::min(r.left, v.x);
            r.right = std::max(r.right, v.x);
            r.bottom = std::min(r.bottom, v.y);
            r.top = std::max(r.top, v.y);
        }
        r.reach = std::max({-r.left, r.right, -r.bottom, r.top});
        return;
    }
    float most = 0;
    for (int i = 0; i < n; ++i) most = std::max(most, (proxy.m_vertices[i] - lc).LengthSquared());
    r.reach = most > 0 ? std::sqrt(most) : 0.0f;
    r.left = r.bottom = -r.reach;
    r.right = r.top = r.reach;
}

float RoughGap(const Rough& a, const Rough& b) {
    const float aheadY = std::min(b.cy0 + b.bottom - (a.cy0 + a.top), b.cy1 + b.bottom - (a.cy1 + a.top));
    const float behindY = std::min(a.cy0 + a.bottom - (b.cy0 + b.top), a.cy1 + a.bottom - (b.cy1 + b.top));
    const float aheadX = std::min(b.cx0 + b.left - (a.cx0 + a.right), b.cx1 + b.left - (a.cx1 + a.right));
    const float behindX = std::min(a.cx0 + a.left - (b.cx0 + b.right), a.cx1 + a.left - (b.cx1 + b.right));
    return std::max({aheadY, behindY, aheadX, behindX});
}

// The least gap that proves the pair apart: the library stops at a distance between the cores
// (outlines without their skins) below target + tolerance, and it measures in floats, so the bound
// keeps a margin for their rounding (and for this one's) that grows with the coordinates' size.
double Needed(const b2DistanceProxy& pa, const b2DistanceProxy& pb, double size) {
    const float totalRadius = pa.m_radius + pb.m_radius;
    const double target = std::max(b2_linearSlop, totalRadius - 3.0f * b2_linearSlop);
    const double tolerance = 0.25 * b2_linearSlop;
    return target + tolerance + 0.05 * b2_linearSlop + 64.0 * FLT_EPSILON * size;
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

}  // namespace

bool SeparatedThroughout(const b2TOIInput& input) {
    const b2DistanceProxy& pa = input.proxyA;
    const b2DistanceProxy& pb = input.proxyB;
    if (pa.m_count < 1 || pb.m_count < 1) return false;
    // Most pairs are a body on the ground or beside a wall: their boxes tell.
    Rough ra, rb;
    RoughOf(pa, input.sweepA, input.tMax, ra);
    RoughOf(pb, input.sweepB, input.tMax, rb);
    const float roughSize =
        std::max({std::fabs(ra.cx0), std::fabs(ra.cy0), std::fabs(ra.cx1), std::fabs(ra.cy1),
                  std::fabs(rb.cx0), std::fabs(rb.cy0), std::fabs(rb.cx1), std::fabs(rb.cy1)}) +
        ra.reach + rb.reach;
    if (RoughGap(ra, rb) > static_cast<float>(Needed(pa, pb, roughSize))) return true;

    // Else the outlines themselves, turned as they stand, along the axes and their edge normals.
    Moving a, b;
    Describe(pa, input.sweepA, input.tMax, a);
    Describe(pb, input.sweepB, input.tMax, b);
    double size = a.reach + b.reach;
    for (int end = 0; end < 2; ++end)
        size = std::max(
            {size, std::fabs(a.cx[end]), std::fabs(a.cy[end]), std::fabs(b.cx[end]), std::fabs(b.cy[end])});
    const double needed = Needed(pa, pb, size);
    auto apart = [&](double nx, double ny) { return GapAlong(a, b, nx, ny) > needed; };

    if (apart(0, 1) || apart(1, 0)) return true;
    if (EdgeNormals(b, apart) || EdgeNormals(a, apart)) return true;
    // From one centre to the other at the start: the axis for two balls.
    const double dx = b.cx[0] - a.cx[0], dy = b.cy[0] - a.cy[0], len = std::sqrt(dx * dx + dy * dy);
    return len > 0 && apart(dx / len, dy / len);
}

void LibraryTimeOfImpact(b2TOIOutput* output, const b2TOIInput* input) {
    Library()(output, input);
}

void Keep() {
    Library();
}

}  // namespace engine::box2d_toi

void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input) {
    if (engine::box2d_toi::SeparatedThroughout(*input)) {
        output->state = b2TOIOutput::e_separated;
        output->t = input->tMax;
        return;
    }
    engine::box2d_toi::LibraryTimeOfImpact(output, input);
}
