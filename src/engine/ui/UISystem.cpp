/*
 * Answers what the interface shows and what lies under the pointer, both from the same walk over
 * the sorted canvases, so drawing and hit tests agree: the graphic visited last is the topmost.
 * Canvases, event systems and focus scopes are held as non-owning pointers between their Add and
 * Remove calls. Layout is computed anew for each walk, while the top focus scope is kept between
 * calls, guarded by change counters and by copies of the fields it was derived from.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

UISystem::UISystem() {
    // Room taken ahead, so that sorting and walking a usual number of canvases does not allocate;
    // `AddCanvas` extends it for more.
    canvases_.reserve(16);
    order_.reserve(16);
    sortingOrders_.reserve(16);
    eventSystems_.reserve(4);
    scopes_.reserve(16);
}

UISystem* UISystem::Find() {
    return Engine::Exists() ? Engine::Current().FindSystem<UISystem>() : nullptr;
}

void UISystem::AddCanvas(Canvas& c) {
    // Adding a canvas twice keeps its first sequence number and so its place among canvases of
    // equal sorting order. Removing and adding it again gives a new number, which puts it above
    // them.
    if (std::find(canvases_.begin(), canvases_.end(), &c) != canvases_.end()) return;
    c.enableSequence_ = nextSequence_++;
    canvases_.push_back(&c);
    ++registry_;
    // The two side lists grow here with `canvases_`, so that `SortCanvases` and the focus search
    // can refill them without allocating.
    if (order_.capacity() < canvases_.capacity()) order_.reserve(canvases_.capacity());
    if (sortingOrders_.capacity() < canvases_.capacity()) sortingOrders_.reserve(canvases_.capacity());
}
void UISystem::RemoveCanvas(Canvas& c) {
    std::erase(canvases_, &c);
    // The draw order is rebuilt only by the next sort, so the pointer has to leave it now or it
    // could dangle until then.
    std::erase(order_, &c);
    ++registry_;
}
void UISystem::AddEventSystem(EventSystem& es) {
    // The front entry is the one in charge, so a later event system waits its turn and takes over
    // once those before it are removed.
    if (std::find(eventSystems_.begin(), eventSystems_.end(), &es) == eventSystems_.end())
        eventSystems_.push_back(&es);
}
void UISystem::RemoveEventSystem(EventSystem& es) {
    std::erase(eventSystems_, &es);
}
void UISystem::AddFocusScope(FocusScope& s) {
    if (std::find(scopes_.begin(), scopes_.end(), &s) == scopes_.end()) scopes_.push_back(&s);
    // Counted even when the scope was already listed; that costs no more than one extra search.
    ++registry_;
}
void UISystem::RemoveFocusScope(FocusScope& s) {
    std::erase(scopes_, &s);
    ++registry_;
}

void UISystem::SortCanvases() {
    order_.assign(canvases_.begin(), canvases_.end());  // within the reserved capacity
    // Sequence numbers are unique, so no two canvases compare equal and the result does not depend
    // on `std::sort` being stable. Order 0 with sequence 3 comes before order 1 with sequence 2.
    std::sort(order_.begin(), order_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSequence_ < b->enableSequence_;
    });
}

FocusScope* UISystem::TopFocusScope(ScopeFilter accept) {
    if (TopScopeStillHolds(accept)) {
#ifndef NDEBUG
        // The kept answer must be the one a search of its own finds: checked on every frame in the
        // debug builds (the sanitizer suite plays every recorded run).
        FocusScope* const kept = topScope_.top;
        // The search overwrites `topScope_`, which is why the kept answer was copied first.
        if (FindTopFocusScope(accept) != kept) {
            Log::Error("ui: the kept top focus scope is not the one a search finds");
            std::abort();
        }
#endif
        return topScope_.top;
    }
    return FindTopFocusScope(accept);
}

bool UISystem::TopScopeStillHolds(ScopeFilter accept) const {
    const TopScopeMemo& m = topScope_;
    // The counters first: while they hold, every pointer kept below is still alive.
    if (!m.valid || m.accept != accept || m.activity != detail::activityChanges ||
        m.structure != GameObject::structureVersion() || m.registry != registry_)
        return false;
    // The two lists match index by index because `registry_` is unchanged: no canvas has come or
    // gone since the orders were copied.
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (canvases_[i]->sortingOrder != sortingOrders_[i]) return false;
    for (size_t i = 0; i < m.groupCount; ++i) {
        const GroupState& g = m.groups[i];
        // Alphas are compared by their bits, so a NaN counts as unchanged instead of forcing a
        // search on every call. 0 and -0 count as different, which costs only a search.
        if (std::bit_cast<uint32_t>(g.group->alpha) != std::bit_cast<uint32_t>(g.alpha) ||
            g.group->interactable != g.interactable || g.group->blocksRaycasts != g.blocksRaycasts ||
            g.group->ignoreParentGroups != g.ignoreParentGroups)
            return false;
    }
    return true;
}

void UISystem::RecordGroups(const GameObject& obj, const Transform& root) {
    // The groups that UILayout::Groups applies: every enabled one from the object up to the root.
    TopScopeMemo& m = topScope_;
    for (const Transform* t = &obj.transform();; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            const CanvasGroup* g = UILayout::As<CanvasGroup>(c.get());
            if (!g || !g->enabled() || g->destroyRequested()) continue;
            // The 32 slots serve all the scopes of one search, and a group above two scopes takes
            // two of them. When they run out the answer may not be kept, as it would rest on
            // fields nobody compares.
            if (m.groupCount == m.groups.size()) {
                m.tooManyGroups = true;
                return;
            }
            m.groups[m.groupCount++] = {g, g->alpha, g->interactable, g->blocksRaycasts,
                                        g->ignoreParentGroups};
        }
        if (t == &root) return;
    }
}

FocusScope* UISystem::FindTopFocusScope(ScopeFilter accept) {
    TopScopeMemo& m = topScope_;
    m.groupCount = 0;
    m.tooManyGroups = false;
    SortCanvases();
    FocusScope* top = nullptr;
    size_t topCanvas = 0;
    for (FocusScope* s : scopes_) {
        GameObject& obj = s->gameObject();
        // The walk looks at an object's first scope only.
        if (UILayout::Find<FocusScope>(obj) != s) continue;
        Canvas* canvas = UILayout::RootCanvas(obj);
        if (!canvas || !IsDrawnRoot(*canvas)) continue;
        const auto at = std::find(order_.begin(), order_.end(), canvas);
        // A canvas that is not registered has no place in the draw order, so its scopes cannot be
        // on top.
        if (at == order_.end()) continue;
        // The walk goes down only through active objects that are not being destroyed.
        bool reached = true;
        // The loop stops short of the canvas itself, which `IsDrawnRoot` has already checked.
        for (const Transform* t = &obj.transform(); t != &canvas->transform(); t = t->parent())
            if (!t->gameObject().activeInHierarchy() || t->gameObject().destroyRequested()) {
                reached = false;
                break;
            }
        if (!reached) continue;
        // Recorded before `accept` is asked, so the groups of a refused scope are watched too: a
        // change in one of them could make that scope the answer.
        RecordGroups(obj, canvas->transform());
        if (!accept(*s, UILayout::Groups(obj))) continue;
        const auto index = static_cast<size_t>(at - order_.begin());
        // A canvas drawn later wins outright; within one canvas the scope that the walk reaches
        // later wins.
        if (!top || index > topCanvas ||
            (index == topCanvas && WalkedBefore(&top->transform(), &obj.transform(), canvas->transform()))) {
            top = s;
            topCanvas = index;
        }
    }
    sortingOrders_.clear();  // within the capacity reserved as the canvases came
    // Copied in the order of `canvases_`, not the sorted one, because `TopScopeStillHolds`
    // compares by that index.
    for (const Canvas* c : canvases_) sortingOrders_.push_back(c->sortingOrder);
    // A null `top` is kept as well, so having no open scope does not cause a search on every call.
    m.valid = !m.tooManyGroups;
    m.accept = accept;
    m.activity = detail::activityChanges;
    m.structure = GameObject::structureVersion();
    m.registry = registry_;
    m.top = top;
    return top;
}

// Both objects must lie at or below `root` and differ from each other; the search ensures the
// latter by looking at one scope per object.
bool UISystem::WalkedBefore(const Transform* a, const Transform* b, const Transform& root) {
    // Depth first, parents before children, siblings in order: bring both to the same depth, then
    // climb to the siblings below their nearest common parent.
    auto depth = [&](const Transform* t) {
        int d = 0;
        for (; t != &root; t = t->parent()) ++d;
        return d;
    };
    int da = depth(a), db = depth(b);
    // With `a` at depth 1 and `b` at depth 3, `b` climbs two levels. Landing on `a` means that `a`
    // is its ancestor and is visited first.
    for (; db > da; --db)
        if ((b = b->parent()) == a) return true;
    for (; da > db; --da)
        if ((a = a->parent()) == b) return false;
    // At equal depth and still different, neither can be `root`, so both have a parent to compare.
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    const std::vector<Transform*>& siblings = a->parent()->children();
    return std::find(siblings.begin(), siblings.end(), a) < std::find(siblings.begin(), siblings.end(), b);
}

bool UISystem::IsDrawnRoot(const Canvas& c) {
    return c.isActiveAndEnabled() && !c.destroyRequested() && c.isRootCanvas();
}

void UISystem::EarlyUpdate() {
    if (EventSystem* es = eventSystem()) es->ProcessPointer(*this, Input::Current());
}

namespace {
bool IsRaycastTarget(const Graphic* g) {
    return g && g->raycastTarget && g->enabled() && !g->destroyRequested();
}
}  // namespace

template <class F>
void UISystem::ForEachTargetAt(Vec2 pixels, F&& onHit) {
    ForEachNode([&](GameObject& obj, const UILayout::Node& node, const Canvas&) {
        // Only this object is skipped. The walk goes on below it, where a group that ignores its
        // parents may catch the pointer again.
        if (!node.blocksRaycasts) return;
        if (node.clipped && !node.clip.Contains(pixels)) return;
        const Rect r = node.PixelRect();
        if (r.width <= 0 || r.height <= 0 || !r.Contains(pixels)) return;
        // Several graphics on one object are reported in component order, so the last of them
        // counts as the topmost.
        for (auto& c : obj.components())
            if (Graphic* g = UILayout::AsGraphic(c.get()); IsRaycastTarget(g)) onHit(g);
    });
}

Graphic* UISystem::Raycast(Vec2 pixels) {
    Graphic* hit = nullptr;  // the last hit in draw order is the topmost
    ForEachTargetAt(pixels, [&](Graphic* g) { hit = g; });
    return hit;
}

void UISystem::RaycastAll(Vec2 pixels, std::vector<Graphic*>& results) {
    results.clear();
    ForEachTargetAt(pixels, [&](Graphic* g) { results.push_back(g); });
    // Hits arrive in draw order; reversed, the first entry is the one `Raycast` returns.
    std::reverse(results.begin(), results.end());
}

Button* UISystem::ButtonAt(Vec2 pixels) {
    return ButtonAbove(Raycast(pixels));
}

Button* UISystem::ButtonAbove(const Graphic* g) {
    if (!g) return nullptr;
    for (Transform* t = &g->transform(); t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            Button* b = UILayout::As<Button>(c.get());
            // A disabled button is passed over for one further up, but one that is merely not
            // interactable is still returned.
            if (b && b->enabled() && !b->destroyRequested()) return b;
        }
    }
    return nullptr;
}

void UISystem::BuildDrawList(std::vector<UIDrawItem>& out) {
    out.clear();
    EventSystem* es = eventSystem();
    Button* pressed = es ? es->pressedButton() : nullptr;
    // Settled once before the walk, since `ButtonAt` makes a full walk of its own; it is skipped
    // when the pointer is up.
    if (pressed &&
        (!Input::Current().pointerHeld() || ButtonAt(Input::Current().pointerPosition()) != pressed))
        pressed = nullptr;  // shows as pressed only while the pointer is down over it

    ForEachNode([&](GameObject& obj, const UILayout::Node& node, const Canvas& canvas) {
        // Buttons first, so a button tinting a graphic on its own object is current this frame.
        for (auto& c : obj.components())
            if (Button* b = UILayout::As<Button>(c.get()); b && b->enabled() && !b->destroyRequested())
                b->ApplyTint(node.interactable, b == pressed);

        // Tints are applied before these size tests, so a button with an empty rectangle still
        // updates its tint. Returning here skips this object's graphics only; its children are
        // still visited.
        Rect rect = node.PixelRect();
        if (rect.width <= 0 || rect.height <= 0) return;
        if (node.clipped) {
            const Rect seen = UILayout::Intersect(rect, node.clip);
            if (seen.width <= 0 || seen.height <= 0) return;
        }
        for (auto& c : obj.components()) {
            Graphic* g = UILayout::AsGraphic(c.get());
            if (!g || !g->enabled() || g->destroyRequested()) continue;
            Color t = g->tint();
            UIDrawItem item;
            item.canvas = &canvas;
            item.clipped = node.clipped;
            item.clip = node.clip;
            // Group alpha affects only the alpha channel: colour alpha 0.8, tint alpha 0.5 and
            // node alpha 0.5 give 0.2.
            item.color = {g->color.r * t.r, g->color.g * t.g, g->color.b * t.b,
                          g->color.a * t.a * node.alpha};
            if (item.color.a <= 0) continue;
            if (Image* img = UILayout::As<Image>(g)) {
                item.kind = UIDrawItem::Kind::Image;
                item.image = img;
                // Fills in the item's rectangle and sprite part; false means there is nothing of
                // the image to draw.
                if (!img->DrawnRect(rect, item.rect, item.uv)) continue;
            } else if (Text* txt = UILayout::As<Text>(g)) {
                if (txt->text.empty() || txt->fontSize <= 0) continue;
                item.kind = UIDrawItem::Kind::Text;
                item.text = txt;
                item.rect = rect;
                // Only the vertical scale counts, without its sign, so a mirrored text keeps a
                // positive size: font size 14 at scale -2 gives 28.
                item.fontPixelSize = static_cast<float>(txt->fontSize) * std::abs(node.scale.y);
            } else {
                continue;
            }
            out.push_back(item);
        }
    });
    // Has to follow the walk, because the highlight's place depends on the finished list.
    if (es) AddFocusItem(*es, out);
}

void UISystem::AddFocusItem(const EventSystem& es, std::vector<UIDrawItem>& out) {
    Button* focused = es.focusVisible() ? es.focusedButton() : nullptr;
    if (!focused || !focused->isActiveAndEnabled()) return;
    const UILayout::Node node = UILayout::Compute(focused->gameObject());
    const Rect r = node.PixelRect();
    const Canvas* canvas = UILayout::RootCanvas(focused->gameObject());
    if (r.width <= 0 || r.height <= 0 || !canvas) return;
    UIDrawItem item;
    item.kind = UIDrawItem::Kind::Focus;
    item.canvas = canvas;
    item.rect = r;
    item.color = es.focusColor;
    item.color.a *= node.alpha;
    // Wide enough to see on a phone, never a slab on a big screen: 6 canvas units.
    item.thickness = std::max(2.0f, 6.0f * std::abs(node.scale.y));
    item.clipped = node.clipped;
    item.clip = node.clip;
    if (item.clipped) {
        // The test uses the button's own rectangle, not the frame around it, so a button scrolled
        // wholly out of its mask shows no highlight.
        const Rect seen = UILayout::Intersect(r, node.clip);
        if (seen.width <= 0 || seen.height <= 0) return;
    }
    // On top of everything of its own canvas, under the canvases drawn above it.
    size_t at = out.size();
    // Searches backwards for the canvas's last item. With items of canvases A, A, B and the focus
    // in A, the match at index 1 puts the highlight at 2, before B. If the canvas has no items, it
    // goes to the end.
    for (size_t i = out.size(); i-- > 0;) {
        if (out[i].canvas == canvas) {
            at = i + 1;
            break;
        }
    }
    out.insert(out.begin() + static_cast<long>(at), item);
}

}  // namespace engine
