#pragma once
#include <type_traits>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;

/// The layout pass of the interface: each object's rectangle from its parent's, plus the state its
/// canvas groups give it. Stateless, allocation-free; everything is computed for the current screen.
class UILayout {
public:
    /// One object as laid out: its rectangle in its own layout space (canvas units) and the map
    /// from that space to screen pixels (pixel = offset + scale × point, per axis; the scale holds
    /// the canvas scale factor and the Transform scales down the chain).
    struct Node {
        Rect rect;
        Vec2 scale{1, 1};
        Vec2 offset{};
        /// Product of the canvas-group alphas that reach this object.
        float alpha = 1;
        /// Every canvas group that reaches this object allows interaction / catches the pointer.
        bool interactable = true;
        bool blocksRaycasts = true;
        /// True below a `RectMask2D`: the object is drawn and hit only inside `clip` (pixels).
        bool clipped = false;
        Rect clip{};

        Vec2 ToPixels(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
        /// `rect` on the screen in pixels (normalised for mirrored scales).
        Rect PixelRect() const;
    };

    /// The node of a root canvas object: the whole screen at the canvas's scale factor (scale 1
    /// when `canvasObject` carries no Canvas). Its own canvas groups apply.
    static Node Root(const GameObject& canvasObject);
    /// The node of `child`, one level below the object whose node is `parent`.
    static Node Child(const Node& parent, const GameObject& child);
    /// The same, for a walk that already knows whether `ClipsChildren` holds for the child's parent.
    static Node Child(const Node& parent, const GameObject& child, bool parentClips);
    /// True when the first RectMask2D on `obj` is enabled: it clips everything below `obj`.
    static bool ClipsChildren(const GameObject& obj);
    /// The node of any object, laid out from its outermost canvas (or its root object) down.
    static Node Compute(const GameObject& obj);
    /// What the canvas groups make of `obj` (`alpha`, `interactable`, `blocksRaycasts`) as
    /// `Compute` gives them, without laying out the rectangles (the rest of the node stays default).
    static Node Groups(const GameObject& obj);
    /// The outermost canvas on or above `obj`; null if none.
    static Canvas* RootCanvas(const GameObject& obj);
    /// False when an enabled canvas group on or above `obj` forbids interaction (walking up until
    /// a group that ignores its parents).
    static bool GroupsAllowInteraction(const GameObject& obj);

    /// `c` as T when its type is exactly T, else null: a cheap test for the interface's own final
    /// component types, which the layout pass runs on every object.
    template <class T>
    static T* As(Component* c) {
        static_assert(std::is_final_v<T>);
        return c && typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    }
    /// The first component of exactly type T on `obj` that is not being destroyed; null if none.
    template <class T>
    static T* Find(const GameObject& obj) {
        for (auto& c : obj.components())
            if (T* t = As<T>(c.get()); t && !t->destroyRequested()) return t;
        return nullptr;
    }
    /// `c` as a Graphic when it is an Image or a Text, else null.
    static Graphic* AsGraphic(Component* c);
    /// The overlap of two rectangles (zero size when they do not meet).
    static Rect Intersect(const Rect& a, const Rect& b);

private:
    static void ApplyGroups(Node& node, const GameObject& obj);
    static void ApplyGroup(Node& node, const CanvasGroup& group);
};

}  // namespace engine
