/*
 * Turns the anchors, scales, canvas groups and masks along a chain of objects into one `Node` per
 * object. `Root` starts the chain with the screen's size, `Child` adds one level, and `Compute`
 * combines the two for a single object, while a walk over a tree can call `Child` as it descends.
 * A node carries what is inherited, so no state is shared, but a parent's node has to exist before
 * its child's. The group queries follow the same chain without the rectangles.
 */
#include "engine/ui/UILayout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

Rect UILayout::Node::PixelRect() const {
    // Both corners are mapped because a negative scale swaps them: with scale.x -2, offset.x 100
    // and a rectangle from x 10 to 30, they land at 80 and 40, which gives x 40 and width 40.
    Vec2 a = ToPixels({rect.x, rect.y});
    Vec2 b = ToPixels({rect.x + rect.width, rect.y + rect.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void UILayout::ApplyGroups(Node& node, const GameObject& obj) {
    for (auto& c : obj.components())
        if (const CanvasGroup* g = As<CanvasGroup>(c.get())) ApplyGroup(node, *g);
}

void UILayout::ApplyGroup(Node& node, const CanvasGroup& g) {
    // A disabled or dying group leaves the node exactly as inherited.
    if (!g.enabled() || g.destroyRequested()) return;
    float a = std::clamp(g.alpha, 0.0f, 1.0f);
    // This drops what came from above, earlier groups on the same object included, so component
    // order matters. With 0.5 inherited and an alpha of 0.4 the result is 0.4, not 0.2.
    if (g.ignoreParentGroups) {
        node.alpha = a;
        node.interactable = g.interactable;
        node.blocksRaycasts = g.blocksRaycasts;
    } else {
        node.alpha *= a;
        node.interactable = node.interactable && g.interactable;
        node.blocksRaycasts = node.blocksRaycasts && g.blocksRaycasts;
    }
}

Rect UILayout::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Spans 0 to 10 and 20 to 30 give x0 = 20 and x1 = 10; the clamp turns the -10 into width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Graphic* UILayout::AsGraphic(Component* c) {
    if (Image* i = As<Image>(c)) return i;
    if (Text* t = As<Text>(c)) return t;
    return nullptr;
}

UILayout::Node UILayout::Root(const GameObject& canvasObject) {
    Node n;
    const Canvas* canvas = Find<Canvas>(canvasObject);
    float s = canvas ? canvas->scaleFactor() : 1.0f;
    // At scale factor 2 a screen 1920 pixels wide is 960 units, and the scale set below maps those
    // back to 1920.
    n.rect = {0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
    n.scale = {s, s};
    ApplyGroups(n, canvasObject);
    return n;
}

bool UILayout::ClipsChildren(const GameObject& obj) {
    const RectMask2D* mask = Find<RectMask2D>(obj);
    return mask && mask->enabled();
}

UILayout::Node UILayout::Child(const Node& parent, const GameObject& child) {
    const Transform* up = child.transform().parent();
    return Child(parent, child, up && ClipsChildren(up->gameObject()));
}

UILayout::Node UILayout::Child(const Node& parent, const GameObject& child, bool parentClips) {
    Node n = parent;
    // A mask on the parent clips this object and everything below it to the parent's rectangle.
    if (parentClips) {
        const Rect r = parent.PixelRect();
        // Nested masks can only narrow the clip. It is set on the child's node, so a mask does not
        // clip graphics on its own object.
        n.clip = parent.clipped ? Intersect(parent.clip, r) : r;
        n.clipped = true;
    }
    // One look at each component finds the first RectTransform and applies the canvas groups in
    // order (the layout runs on every object of a walk).
    const RectTransform* rt = nullptr;
    for (auto& c : child.components()) {
        Component* comp = c.get();
        if (!comp) continue;
        const std::type_info& type = typeid(*comp);
        if (!rt && type == typeid(RectTransform)) {
            // `rt` stays null after a dying RectTransform, so a later live one can still be taken.
            if (!comp->destroyRequested()) rt = static_cast<const RectTransform*>(comp);
        } else if (type == typeid(CanvasGroup)) {
            ApplyGroup(n, *static_cast<const CanvasGroup*>(comp));
        }
    }
    const Rect& p = parent.rect;
    // Without a RectTransform the object keeps the parent's rectangle, copied with the node, and
    // scales about its centre.
    Vec2 pivotPos{p.x + p.width * 0.5f, p.y + p.height * 0.5f};
    if (rt) {
        Vec2 aMin{p.x + rt->anchorMin.x * p.width, p.y + rt->anchorMin.y * p.height};
        Vec2 aMax{p.x + rt->anchorMax.x * p.width, p.y + rt->anchorMax.y * p.height};
        // Take a parent at x 0 of width 400, anchors 0.25 and 0.75, sizeDelta.x -20, pivot 0.5 and
        // anchoredPosition.x 10. The anchors lie at 100 and 300, the width is 180, the pivot lands
        // at 210 and the rectangle starts at 120.
        Vec2 size{std::max(0.0f, aMax.x - aMin.x + rt->sizeDelta.x),
                  std::max(0.0f, aMax.y - aMin.y + rt->sizeDelta.y)};
        pivotPos = {aMin.x + (aMax.x - aMin.x) * rt->pivot.x + rt->anchoredPosition.x,
                    aMin.y + (aMax.y - aMin.y) * rt->pivot.y + rt->anchoredPosition.y};
        n.rect = {pivotPos.x - size.x * rt->pivot.x, pivotPos.y - size.y * rt->pivot.y, size.x, size.y};
    }
    // The Transform's local scale scales this rectangle and everything below it about the pivot.
    Vec3 ls = child.transform().localScale();
    n.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
    // The offset makes up for the changed scale so that the pivot stays put on the screen. With
    // parent scale 2, offset 0, pivot 100 and local scale 0.5, the new scale is 1 and the offset
    // 100, so the pivot is still at pixel 200.
    n.offset = {parent.offset.x + parent.scale.x * pivotPos.x * (1 - ls.x),
                parent.offset.y + parent.scale.y * pivotPos.y * (1 - ls.y)};
    return n;
}

Canvas* UILayout::RootCanvas(const GameObject& obj) {
    Canvas* found = nullptr;
    // The climb does not stop at the first canvas: each one found higher up replaces the last.
    for (const Transform* t = &obj.transform(); t; t = t->parent())
        if (Canvas* c = Find<Canvas>(t->gameObject())) found = c;
    return found;
}

namespace {
UILayout::Node ComputeDown(const Transform& t, const Transform& root) {
    // `root` must be `t` or one of its ancestors, which `LayoutRoot` ensures; otherwise the
    // recursion would run past the top of the hierarchy.
    if (&t == &root) return UILayout::Root(t.gameObject());
    return UILayout::Child(ComputeDown(*t.parent(), root), t.gameObject());
}

// Where an object's layout starts: its outermost canvas, else its root object.
const Transform* LayoutRoot(const GameObject& obj) {
    if (Canvas* c = UILayout::RootCanvas(obj)) return &c->transform();
    const Transform* root = &obj.transform();
    while (root->parent()) root = root->parent();
    return root;
}
}  // namespace

UILayout::Node UILayout::Compute(const GameObject& obj) {
    return ComputeDown(obj.transform(), *LayoutRoot(obj));
}

UILayout::Node UILayout::Groups(const GameObject& obj) {
    const Transform* root = LayoutRoot(obj);
    // Down the chain from the root, as `Compute` goes.
    std::array<const Transform*, 64> chain;
    size_t depth = 0;
    for (const Transform* t = &obj.transform();; t = t->parent()) {
        // A chain of 64 objects still fits. One more hands over to `Compute`, which gives the same
        // group values with the rectangles filled in as well.
        if (depth == chain.size()) return Compute(obj);  // deeper than any interface
        chain[depth++] = t;
        if (t == root) break;
    }
    Node n;
    while (depth > 0) ApplyGroups(n, chain[--depth]->gameObject());
    return n;
}

bool UILayout::GroupsAllowInteraction(const GameObject& obj) {
    // Same outcome as ApplyGroups down the chain: walk up, and on each object from its last group
    // to its first, until a group that ignores its parents.
    for (const Transform* t = &obj.transform(); t; t = t->parent()) {
        auto& comps = t->gameObject().components();
        for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
            const CanvasGroup* g = As<CanvasGroup>(it->get());
            if (!g || !g->enabled() || g->destroyRequested()) continue;
            // Tested before `ignoreParentGroups`, because a group that shuts out its parents can
            // still forbid interaction itself.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) return true;
        }
    }
    return true;
}

}  // namespace engine
