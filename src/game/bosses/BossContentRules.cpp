/*
 * Looks for places in a scene where a halted rabbit would be killed, and for a third-boss lever
 * that a lever reset would switch back. `Check` first gathers the tagged boxes of the whole scene,
 * then turns bosses and barrel stacks into `Danger` entries, boxes swept by what they send out,
 * and last compares these with the spot at checkpoints and scene triggers. The barrel boxes come
 * from `BarrelPath`, a coarse walk over the floor boxes without physics. Findings are appended to
 * `problems`.
 */
#include "game/bosses/BossContentRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/bosses/Boss2Controller.h"
#include "game/bosses/Boss3Controller.h"
#include "game/bosses/Boss4Controller.h"
#include "game/bosses/BossController.h"
#include "game/bosses/Rainbow.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/barrelController.h"
#include "game/level/CheckpointController.h"
#include "game/level/ResetLever.h"
#include "game/level/UniversalTriggerController.h"

namespace game {

namespace {

using Box = BossContentRules::Box;
constexpr float kFar = 1000000.0f;
// The rabbit's body stands this high above the ground.
constexpr float kRabbitHeight = 16.0f;

std::string PathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

Box BoxOf(const engine::BoxCollider2D& c) {
    const engine::Vec3 p = c.gameObject().transform().position();
    const engine::Vec3 s = c.gameObject().transform().lossyScale();
    const float cx = p.x + c.offset->x * s.x, cy = p.y + c.offset->y * s.y;
    // `fabs` keeps x0 below x1 when a mirrored object has negative scale; `Overlaps` relies on
    // that. At x 100 with offset 2, scale -3 and size 4 the box runs from 88 to 100.
    const float hw = std::fabs(c.size->x * s.x) / 2, hh = std::fabs(c.size->y * s.y) / 2;
    return {cx - hw, cy - hh, cx + hw, cy + hh};
}

// The union of an object's own box colliders; false when it has none.
bool BoundsOf(const engine::GameObject& o, Box& out, bool triggers) {
    std::vector<engine::BoxCollider2D*> boxes;
    o.GetComponents(boxes);
    // While this is false, `out` keeps the caller's value: `Check` puts a default box there before
    // the call and goes on with it when no collider matches. The first match replaces it and later
    // ones widen it.
    bool any = false;
    for (const engine::BoxCollider2D* b : boxes) {
        if (b->isTrigger != triggers) continue;
        const Box r = BoxOf(*b);
        out = any ? Box{std::min(out.x0, r.x0), std::min(out.y0, r.y0), std::max(out.x1, r.x1),
                        std::max(out.y1, r.y1)}
                  : r;
        any = true;
    }
    return any;
}

// Whether a call list stops the rabbit for a boss's scene.
bool StartsAScene(const UniversalTriggerController& t) {
    for (const engine::Call& c : t.methods.calls) {
        const std::string& op = c.operation;
        static constexpr std::string_view kOp = ".Cutscene";
        // Takes the bare name or one qualified by a type: `Boss4Controller.Cutscene` matches,
        // `PlayCutscene` does not, because the dot is part of the suffix.
        const bool cutscene = op == "Cutscene" || (op.size() > kOp.size() &&
                                                   op.compare(op.size() - kOp.size(), kOp.size(), kOp) == 0);
        const engine::GameObject* target = c.target.get();
        if (cutscene && target &&
            (target->GetComponent<Boss2Controller>() || target->GetComponent<Boss4Controller>()))
            return true;
    }
    return false;
}

struct Danger {
    std::string what;
    std::vector<Box> boxes;
};

}  // namespace

std::vector<Box> BossContentRules::BarrelPath(engine::Vec2 spawner, bool right, float radius,
                                              const std::vector<Box>& floors, const std::vector<Box>& sinks) {
    std::vector<Box> path;
    constexpr float kSeam = 1.0f;  // terrain boxes pull back half a unit from the walls they meet
    // The highest floor top at or below y under x; -1 when none.
    auto support = [&](float x, float y) {
        int best = -1;
        for (size_t i = 0; i < floors.size(); ++i) {
            const Box& f = floors[i];
            if (x < f.x0 || x > f.x1 || f.y1 > y + 0.01f) continue;
            if (best < 0 || f.y1 > floors[static_cast<size_t>(best)].y1) best = static_cast<int>(i);
        }
        return best;
    };
    float x = spawner.x, y = spawner.y;
    int d = right ? 1 : -1;
    // Floor index and rolling direction of the legs walked so far. Each step must add a new pair,
    // so the walk ends by itself; the limit of 64 steps cuts it earlier in a large level.
    std::set<std::pair<int, int>> seen;
    for (int step = 0; step < 64; ++step) {
        const int s = support(x, y);
        if (s < 0) {
            path.push_back({x - radius, -kFar, x + radius, y + radius});  // falls out of the level
            return path;
        }
        const float top = floors[static_cast<size_t>(s)].y1;
        // After a turn or a ledge y is one radius above the old top, so small steps down add no
        // drop box. With radius 7 and a top at 0, a barrel at 7 adds none; one at 50 adds a box
        // from 0 to 57.
        if (y > top + 2 * radius) path.push_back({x - radius, top, x + radius, y + radius});  // the drop
        // Tested after the drop was added, so a fall that ends on a floor already rolled in this
        // direction still belongs to the path.
        if (!seen.insert({s, d}).second) return path;
        // Along the floor at this height (boxes meeting edge to edge are one floor) to its end.
        float lo = floors[static_cast<size_t>(s)].x0, hi = floors[static_cast<size_t>(s)].x1;
        // Floors come in no set order, so the passes repeat until one adds nothing. From 0 to 100,
        // with 200 to 300 listed before 100 to 200, the first pass joins only the nearer box and
        // the second the farther.
        for (bool grew = true; grew;) {
            grew = false;
            for (const Box& f : floors)
                if (std::fabs(f.y1 - top) < kSeam && f.x0 <= hi + kSeam && f.x1 >= lo - kSeam &&
                    (f.x0 < lo || f.x1 > hi)) {
                    lo = std::min(lo, f.x0);
                    hi = std::max(hi, f.x1);
                    grew = true;
                }
        }
        // The nearest wall face ahead at the barrel's height.
        float wall = d > 0 ? kFar : -kFar;
        for (const Box& f : floors) {
            // A wall must reach into the barrel's height, less a seam at both ends. With radius 7
            // on a top at 0, a box from 5 to 30 blocks, one ending at 1 is rolled over and one
            // starting at 13 passes overhead.
            if (!(f.y0 < top + 2 * radius - kSeam && f.y1 > top + kSeam)) continue;
            if (d > 0 && f.x0 >= x - kSeam && f.x0 < wall) wall = f.x0;
            if (d < 0 && f.x1 <= x + kSeam && f.x1 > wall) wall = f.x1;
        }
        const float edge = d > 0 ? hi : lo;
        const bool turns = d > 0 ? wall <= edge : wall >= edge;
        // At a wall the barrel's side meets it; at an edge its middle goes over.
        const float end = turns ? wall - static_cast<float>(d) * radius : edge;
        Box lane{std::min(x, end) - radius, top, std::max(x, end) + radius, top + 2 * radius};
        // A sink on the way takes the barrel back.
        float sinkAt = NAN;
        for (const Box& k : sinks)
            if (k.Overlaps(lane)) {
                const float at = d > 0 ? k.x0 : k.x1;
                if (std::isnan(sinkAt) || (d > 0 ? at < sinkAt : at > sinkAt)) sinkAt = at;
            }
        if (!std::isnan(sinkAt)) {
            lane = {std::min(x, sinkAt) - radius, top, std::max(x, sinkAt) + radius, top + 2 * radius};
            path.push_back(lane);
            return path;
        }
        path.push_back(lane);
        if (turns) {
            x = end;
            y = top + radius;
            d = -d;
        } else {
            // One radius past the edge, because at the edge itself `support` would still find the
            // ground just left. From an edge at 100 with radius 7 the fall starts at 107.
            x = edge + static_cast<float>(d) * radius;
            y = top + radius;
        }
    }
    return path;
}

void BossContentRules::Check(const engine::Scene& scene, const std::string& file,
                             std::vector<std::string>& problems) {
    auto report = [&](const engine::GameObject& o, const std::string& what) {
        problems.push_back(file + ": " + PathOf(o) + ": " + what);
    };
    // Filled from the whole scene before any danger is worked out, because a boss may be listed
    // ahead of its floors, sinks or stops. Only floors must be solid; the other three take trigger
    // boxes too.
    std::vector<Box> floors, fishSinks, barrelSinks, stops;
    for (const auto& owned : scene.objects()) {
        const engine::GameObject& o = *owned;
        std::vector<engine::BoxCollider2D*> boxes;
        o.GetComponents(boxes);
        for (const engine::BoxCollider2D* b : boxes) {
            if (o.CompareTag("Floor") && !b->isTrigger) floors.push_back(BoxOf(*b));
            if (o.CompareTag("FishDestroyer")) fishSinks.push_back(BoxOf(*b));
            if (o.CompareTag("BarrelsDestroyer")) barrelSinks.push_back(BoxOf(*b));
            if (o.CompareTag("BossStop")) stops.push_back(BoxOf(*b));
        }
    }

    std::vector<Danger> dangers;
    for (const auto& owned : scene.objects()) {
        const engine::GameObject& o = *owned;
        const engine::Vec3 p = o.transform().position();
        if (const auto* boss = o.GetComponent<Boss3Controller>()) {
            // Tested for null in the loop below: a boss with no lever would otherwise match an
            // empty entry in a reset's list.
            const engine::GameObject* lever = boss->lever.get();
            for (const auto& other : scene.objects())
                if (const auto* reset = other->GetComponent<ResetLever>())
                    for (const auto& listed : reset->levers)
                        if (lever && listed.get() == lever)
                            report(o, "its arena lever \"" + PathOf(*lever) +
                                          "\" is in the lever reset of \"" + PathOf(*other) +
                                          "\": a continue after the pen closes would switch it back, and the "
                                          "blocked lever could never pen the boss again");
        }
        if (const auto* boss = o.GetComponent<Boss2Controller>()) {
            const engine::GameObject* fish = boss->fish_template.get();
            const auto* rainbow = fish ? fish->GetComponent<Rainbow>() : nullptr;
            if (!rainbow) continue;
            Box shape{-1, -1, 1, 1};
            BoundsOf(*fish, shape, true);
            const float half = (shape.y1 - shape.y0) / 2, halfW = (shape.x1 - shape.x0) / 2;
            const float y = p.y - 0.5f, from = p.x - 1.0f;
            const int d = rainbow->speed < 0 ? -1 : 1;
            float to = d * kFar;
            for (const Box& k : fishSinks)
                if (k.y0 < y + half && k.y1 > y - half) {
                    const float at = d > 0 ? k.x0 : k.x1;
                    // Keeps the nearest sink ahead at the shot's height. For a boss at 500 and
                    // negative speed the flight starts at 499, and a sink from 300 to 320 ends it
                    // at 320.
                    if (d > 0 ? (at > from && at < to) : (at < from && at > to)) to = at;
                }
            dangers.push_back(
                {"the projectiles of \"" + PathOf(o) + "\"",
                 {{std::min(from, to) - halfW, y - half, std::max(from, to) + halfW, y + half}}});
        }
        if (o.GetComponent<BossController>()) {
            Box body{p.x - 1, p.y - 1, p.x + 1, p.y + 1};
            // The `||` is used for its short cut: trigger boxes first, solid ones only when there
            // are none, and the 2 by 2 default when both calls find nothing.
            BoundsOf(o, body, true) || BoundsOf(o, body, false);
            float end = kFar;
            for (const Box& s : stops)
                if (s.x0 > p.x && s.x0 < end) end = s.x1;
            // Open to the left, as `PlaceBehindPlayer` can set the pursuer back behind its
            // starting place; to the right it ends at the far side of the stop mark.
            dangers.push_back({"the flight of \"" + PathOf(o) + "\"", {{-kFar, body.y0, end, body.y1}}});
        }
        if (const auto* spawner = o.GetComponent<BarrelsInstantiate>()) {
            const engine::GameObject* t = spawner->barrelTemplate.get();
            const auto* barrel = t ? t->GetComponent<barrelController>() : nullptr;
            if (!barrel) continue;
            const auto* circle = t->GetComponent<engine::CircleCollider2D>();
            const float r = circle ? circle->radius.get() : 7.0f;
            dangers.push_back({"the barrels of \"" + PathOf(o) + "\"",
                               BarrelPath({p.x, p.y + 5.0f}, barrel->faceRight, r, floors, barrelSinks)});
        }
    }
    if (dangers.empty()) return;

    for (const auto& owned : scene.objects()) {
        const engine::GameObject& o = *owned;
        const char* kind = nullptr;
        if (o.GetComponent<CheckpointController>()) kind = "checkpoint";
        if (const auto* t = o.GetComponent<UniversalTriggerController>(); t && StartsAScene(*t))
            kind = "scene trigger";
        if (!kind) continue;
        // Where the halted rabbit stands: on the ground under the flag or the zone, across its width.
        const engine::Vec3 p = o.transform().position();
        Box zone{p.x - 6, p.y - 8, p.x + 6, p.y + 8};
        BoundsOf(o, zone, true);
        const float cx = (zone.x0 + zone.x1) / 2, cy = (zone.y0 + zone.y1) / 2;
        float ground = zone.y0;
        bool found = false;
        for (const Box& f : floors)
            if (cx >= f.x0 && cx <= f.x1 && f.y1 <= cy && (!found || f.y1 > ground)) {
                ground = f.y1;
                found = true;
            }
        // A zone from 0 to 40 over a top at 5 gives a spot from 5 to 21; over a top at -30 the
        // spot starts at the zone's bottom, 0 to 16.
        const Box spot{zone.x0, std::max(ground, zone.y0), zone.x1,
                       std::max(ground, zone.y0) + kRabbitHeight};
        for (const Danger& danger : dangers)
            for (const Box& b : danger.boxes)
                if (spot.Overlaps(b)) {
                    report(o, std::string(kind) + " in " + danger.what +
                                  ": the rabbit stands there halted and would be killed");
                    // Leaves only the loop over boxes: one report per danger, while the remaining
                    // dangers are still tested.
                    break;
                }
    }
}

}  // namespace game
