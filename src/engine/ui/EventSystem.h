#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Button;
class FocusScope;
class Graphic;
class Input;
class ScrollRect;
class UISystem;

/// Delivers the primary pointer, the mouse wheel and the menu keys to the interface, once per
/// frame right after input is latched (before any Update): a press picks the button under the
/// pointer, a release over that same button clicks it; the wheel and a drag scroll the
/// `ScrollRect` under the pointer (a drag that scrolled clicks nothing); the keys and pad buttons
/// of `InputActions::Action` move and press the keyboard focus of the open `FocusScope`, and
/// Page Up / Page Down (and Up / Down where no button lies that way) scroll its scroll view. Put one
/// on an object of each scene that has buttons; without an enabled EventSystem no button reacts
/// and `IsPointerOverGameObject` is false. If several are enabled, the one enabled first is in
/// charge.
///
/// The focus highlight is shown from the first menu key or pad button until the next pointer
/// press (a player who taps needs no frame around the button; one who uses keys must see where
/// the focus is).
class EventSystem final : public Component {
public:
    static void Reflect(TypeBuilder<EventSystem>& t);
    /// Colour of the keyboard focus highlight (the front end draws it around the focused button).
    Color focusColor{1.0f, 0.87f, 0.3f, 1.0f};
    /// Pixels a drag on a scroll view travels before it scrolls instead of tapping, as a share of
    /// the screen height (1/40 of 720 pixels is 18).
    static constexpr float kDragShare = 1.0f / 40.0f;

    /// The EventSystem in charge, or null when none is enabled (or no engine runs).
    static EventSystem* current();
    /// True when an EventSystem is in charge and an active raycast target of an interface lies
    /// under the pointer's last position, honouring canvas groups (a group that does not block
    /// raycasts lets the pointer through; an invisible one that blocks still counts).
    static bool IsPointerOverGameObject();

    /// Every raycast target under `pixels`, topmost first, into `results` (cleared first; capacity
    /// reused). Same rules as IsPointerOverGameObject, which is true exactly when this finds one.
    void RaycastAll(Vec2 pixels, std::vector<Graphic*>& results) const;

    /// The button the pointer went down on and that waits for the release; null if none.
    Button* pressedButton() const;

    /// The open panel (see `FocusScope`) as of this frame's input; null when none is open.
    FocusScope* openScope() const;
    /// The focused button of the open panel; null when no panel is open or it has no button.
    Button* focusedButton() const;
    /// True while the focus highlight is shown (see the class comment).
    bool focusVisible() const { return focusVisible_; }
    /// Focuses `button` in the panel it belongs to (nothing when it belongs to none). The focus
    /// takes effect at once; the panel must be open for the keys to reach it.
    void SetFocus(Button* button);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UISystem;
    struct Candidate {
        Button* button;
        Rect rect;
    };
    void ProcessPointer(UISystem& ui, Input& input);
    /// `pressedOn`: the raycast target under this frame's pointer press (null without a press).
    void ProcessScrolling(UISystem& ui, const Input& input, Graphic* pressedOn);
    void ProcessKeys(UISystem& ui, Input& input);
    FocusScope* FindOpenScope(UISystem& ui) const;
    /// The focusable buttons of `scope`, in draw order, into `candidates_`.
    void CollectCandidates(UISystem& ui, FocusScope& scope);
    bool CanHoldFocus(const Button* b) const;
    Button* Nearest(const Rect& from, Vec2 direction) const;
    void MoveFocus(FocusScope& scope, Button* to);
    static ScrollRect* ScrollRectAbove(const GameObject* obj);
    /// The scroll view the focused button sits in, else the panel's first one; null if none.
    static ScrollRect* PanelScrollRect(FocusScope& scope);

    Ref<Button> pressed_;
    Ref<FocusScope> open_;
    Ref<ScrollRect> dragging_;
    Vec2 dragStart_{}, dragFrom_{};
    float dragTravel_ = 0;
    bool focusVisible_ = false;
    std::vector<Candidate> candidates_;
};

}  // namespace engine
