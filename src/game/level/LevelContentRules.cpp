/*
 * Reports decorations whose pictures cover a hazard. HazardsInSight sorts the scene's root objects
 * into hazards and decorations, with Walk gathering one box per object tree, then compares each
 * decoration with each hazard and appends one line per overlapping pair. The boxes are
 * axis-aligned unions, so empty space between an object's sprites counts as part of it.
 */
#include "game/level/LevelContentRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/level/ContentCheck.h"
#include "engine/physics/Collider2D.h"

namespace game {

namespace {

// How far two pictures must reach into each other to count: touching edges (a bush in the next
// cell) is no overlap.
constexpr float kOverlapMargin = 0.5f;

struct Part {
    engine::GameObject* root;
    engine::Bounds bounds;
};

bool IsHazard(const engine::GameObject& o) {
    return o.CompareTag("Obstacle") || o.CompareTag("Enemy");
}

// An empty `into` means no sprite has been met yet, so the first box is taken as it is. Later
// boxes are merged by corners and turned back into centre and half-size: x 0 to 4 joined with 2 to
// 10 spans 0 to 10, stored as centre 5, extent 5.
void Grow(std::optional<engine::Bounds>& into, const engine::Bounds& b) {
    if (!into) {
        into = b;
        return;
    }
    const engine::Vec2 lo{std::min(into->min().x, b.min().x), std::min(into->min().y, b.min().y)};
    const engine::Vec2 hi{std::max(into->max().x, b.max().x), std::max(into->max().y, b.max().y)};
    into = engine::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Walks `o`'s subtree: the bounds of its sprites (of those in front of the background and
// terrain when `frontOnly`), and whether it is scenery (untagged throughout, no solid collider).
void Walk(engine::GameObject& o, bool frontOnly, std::optional<engine::Bounds>& bounds, bool& scenery) {
    // The flag is only ever cleared, so one tagged or solid part anywhere in the tree disqualifies
    // the whole object; the caller must start it at true.
    if (!o.CompareTag("Untagged")) scenery = false;
    for (const auto& c : o.components()) {
        if (auto* sr = dynamic_cast<engine::SpriteRenderer*>(c.get()); sr && sr->sprite) {
            const bool behind = sr->sortingLayerName == "Background" || sr->sortingLayerName == "Terrain";
            if (!frontOnly || !behind) Grow(bounds, sr->bounds());
        }
        if (auto* col = dynamic_cast<engine::Collider2D*>(c.get()); col && !col->isTrigger) scenery = false;
    }
    for (engine::Transform* child : o.transform().children())
        Walk(child->gameObject(), frontOnly, bounds, scenery);
}

bool Overlap(const engine::Bounds& a, const engine::Bounds& b) {
    return a.min().x + kOverlapMargin < b.max().x && b.min().x + kOverlapMargin < a.max().x &&
           a.min().y + kOverlapMargin < b.max().y && b.min().y + kOverlapMargin < a.max().y;
}

std::string At(const engine::Bounds& b) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.0f, %.0f)", b.center.x, b.center.y);
    return text;
}

}  // namespace

void LevelContentRules::HazardsInSight(const std::string& file, int /*buildIndex*/,
                                       const engine::Scene& scene, std::vector<std::string>& problems) {
    std::vector<Part> hazards, decorations;
    for (const auto& obj : scene.objects()) {
        engine::GameObject& o = *obj;
        // Children are covered by the Walk of their root, so they get no entry of their own.
        if (o.transform().parent()) continue;
        std::optional<engine::Bounds> bounds;
        bool scenery = true;
        if (IsHazard(o)) {
            // Hazards count with their sprites on every layer; the scenery result is not used for
            // them.
            Walk(o, false, bounds, scenery);
            if (bounds) hazards.push_back({&o, *bounds});
            continue;
        }
        Walk(o, true, bounds, scenery);
        if (scenery && bounds) decorations.push_back({&o, *bounds});
    }
    for (const Part& d : decorations)
        for (const Part& h : hazards)
            if (Overlap(d.bounds, h.bounds))
                problems.push_back(file + ": '" + d.root->name() + "' at " + At(d.bounds) +
                                   " overlaps the hazard '" + h.root->name() + "' at " + At(h.bounds) +
                                   ": move the decoration, a hazard must be in plain sight");
}

}  // namespace game
