#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UILayout.h"

namespace engine {

class Button;
class Canvas;
class CanvasGroup;
class EventSystem;
class FocusScope;
class Graphic;
class Image;
class Text;

/// One widget to draw, as the front end reads it. Pointers stay valid until the end of the frame.
struct UIDrawItem {
    /// Focus: the keyboard focus highlight around `rect` (the focused button's rectangle), a frame
    /// `thickness` pixels wide drawn just outside it in `color`.
    enum class Kind { Image, Text, Focus };
    Kind kind = Kind::Image;
    const Canvas* canvas = nullptr;
    /// Kind::Image: the image (its `sprite` may be null: a solid rectangle in `color`).
    const Image* image = nullptr;
    /// Kind::Text: the text (string, font name and alignment are read from it).
    const Text* text = nullptr;
    /// Pixels, origin lower left, y up: the drawn part of an image (after preserveAspect and fill)
    /// or the box a text is aligned in.
    Rect rect;
    /// Kind::Image: the part of the sprite to draw, 0..1 with origin lower left.
    Rect uv{0, 0, 1, 1};
    /// The widget's colour × its button tint, with the alpha of its canvas groups multiplied in.
    Color color;
    /// Kind::Text: the font size in pixels (font size × canvas scale × Transform scales).
    float fontPixelSize = 0;
    /// Kind::Focus: width of the frame in pixels.
    float thickness = 0;
    /// True when the widget lies below a `RectMask2D`: draw only inside `clip` (pixels).
    bool clipped = false;
    Rect clip{};
};

/// The engine's interface system: knows the enabled canvases and event systems, lays out the
/// interface for the current screen on demand (no layout is cached, nothing allocated per frame),
/// answers pointer hit tests, feeds the pointer to the event system in charge (EarlyUpdate) and
/// lists what to draw. Created by the engine on first use (`Engine::GetSystem<UISystem>()`).
class UISystem final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Interface; }
    UISystem();

    /// The running engine's UI system if one exists (it does once a canvas or event system was
    /// enabled); null otherwise.
    static UISystem* Find();

    void EarlyUpdate() override;

    /// Fills `out` (cleared first, its capacity reused) with every visible Image and Text in draw
    /// order: canvases by ascending sorting order, in each canvas depth first, parents before
    /// children, siblings in order, an object's widgets in component order. Widgets with nothing
    /// to show (zero area, fully transparent, empty text, wholly clipped) are left out. While the
    /// event system shows the keyboard focus, a Focus item follows the last widget of the focused
    /// button's canvas. Also brings button colour transitions up to date. Call once per frame
    /// after the engine's update (front end).
    void BuildDrawList(std::vector<UIDrawItem>& out);
    /// The topmost raycast target at `pixels` (enabled, `raycastTarget`, active, not under a group
    /// that lets the pointer through, with `pixels` inside its rectangle); null if none.
    Graphic* Raycast(Vec2 pixels);
    /// Every raycast target at `pixels` (same rules as Raycast), topmost first, into `results`
    /// (cleared first, capacity reused).
    void RaycastAll(Vec2 pixels, std::vector<Graphic*>& results);
    /// The button that a press at `pixels` goes to: the first enabled Button on the topmost raycast
    /// target's object or above it; null if none (also when the target belongs to no button).
    Button* ButtonAt(Vec2 pixels);
    /// The button that a press on `target` goes to: the first enabled Button on its object or above
    /// it; null if none (also when `target` is null).
    static Button* ButtonAbove(const Graphic* target);
    /// The event system in charge, or null.
    EventSystem* eventSystem() const { return eventSystems_.empty() ? nullptr : eventSystems_.front(); }
    /// The enabled focus scopes, in order of enabling.
    const std::vector<FocusScope*>& focusScopes() const { return scopes_; }

    /// Of the focus scopes that a ForEachNode walk reaches (the first scope of each object it
    /// visits) and `accept(scope, node)` takes, the one the walk reaches last: the one drawn on
    /// top; null if none. Climbs from each enabled scope instead of walking every object. The node
    /// holds what the canvas groups make of the scope's object (`UILayout::Groups`), no rectangle.
    /// `accept` may read only the scope's enabled flag and the node: the answer is kept until an
    /// object's activity, a component's enabled flag, the objects or their hierarchy, the
    /// registered canvases or scopes, a canvas's sorting order or a field of a canvas group that
    /// the answer read change.
    FocusScope* TopFocusScope(bool (*accept)(const FocusScope&, const UILayout::Node&));

    /// Visits every active object of every enabled root canvas in draw order, with its layout node:
    /// `visit(GameObject&, const UILayout::Node&, const Canvas&)`. The visitor must not create,
    /// destroy, enable or disable objects or components.
    template <class F>
    void ForEachNode(F&& visit) {
        SortCanvases();
        for (size_t i = 0; i < order_.size(); ++i) {
            Canvas* c = order_[i];
            if (!IsDrawnRoot(*c)) continue;
            GameObject& o = c->gameObject();
            Walk(o, UILayout::Root(o), *c, visit);
        }
    }

    /// Visits `root` and every active object below it with its layout node, in draw order (same
    /// visitor and rules as ForEachNode). `root` must be active.
    template <class F>
    void ForEachNodeBelow(GameObject& root, F&& visit) {
        Canvas* canvas = UILayout::RootCanvas(root);
        if (!canvas) return;
        Walk(root, UILayout::Compute(root), *canvas, visit);
    }

    // Registration by Canvas, EventSystem and FocusScope (OnEnable / OnDisable); not for game code.
    void AddCanvas(Canvas& c);
    void RemoveCanvas(Canvas& c);
    void AddEventSystem(EventSystem& es);
    void RemoveEventSystem(EventSystem& es);
    void AddFocusScope(FocusScope& s);
    void RemoveFocusScope(FocusScope& s);

private:
    template <class F>
    static void Walk(GameObject& obj, const UILayout::Node& node, const Canvas& canvas, F& visit) {
        visit(obj, node, canvas);
        const std::vector<Transform*>& children = obj.transform().children();
        if (children.empty()) return;
        const bool clips = UILayout::ClipsChildren(obj);  // once for all the children
        for (size_t i = 0; i < children.size(); ++i) {
            GameObject& child = children[i]->gameObject();
            if (!child.activeInHierarchy() || child.destroyRequested()) continue;
            Walk(child, UILayout::Child(node, child, clips), canvas, visit);
        }
    }
    template <class F>
    void ForEachTargetAt(Vec2 pixels, F&& onHit);
    void SortCanvases();
    static bool IsDrawnRoot(const Canvas& c);
    static bool WalkedBefore(const Transform* a, const Transform* b, const Transform& root);
    static void AddFocusItem(const EventSystem& es, std::vector<UIDrawItem>& out);

    using ScopeFilter = bool (*)(const FocusScope&, const UILayout::Node&);
    // The plain search behind TopFocusScope; records what it read in `topScope_`.
    FocusScope* FindTopFocusScope(ScopeFilter accept);
    bool TopScopeStillHolds(ScopeFilter accept) const;
    void RecordGroups(const GameObject& obj, const Transform& root);

    // What the canvas groups on a scope's chain held when the top scope was found.
    struct GroupState {
        const CanvasGroup* group;
        float alpha;
        bool interactable, blocksRaycasts, ignoreParentGroups;
    };
    // The event system asks for the open scope every frame, though what decides it seldom
    // changes: the answer is kept with the change counters and the fields it was found from.
    struct TopScopeMemo {
        bool valid = false;
        ScopeFilter accept = nullptr;
        uint64_t activity = 0, structure = 0, registry = 0;
        FocusScope* top = nullptr;
        size_t groupCount = 0;
        bool tooManyGroups = false;
        std::array<GroupState, 32> groups{};
    };
    TopScopeMemo topScope_;
    std::vector<int> sortingOrders_;  // of `canvases_` when `topScope_` was found
    uint64_t registry_ = 0;           // bumped by every canvas or scope added or removed

    std::vector<Canvas*> canvases_;  // enabled, in order of enabling
    std::vector<Canvas*> order_;     // draw order, rebuilt in place for each walk
    std::vector<EventSystem*> eventSystems_;
    std::vector<FocusScope*> scopes_;
    uint64_t nextSequence_ = 1;
};

}  // namespace engine
