#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Button;

/// An interface panel whose buttons the keyboard and a game controller reach (see
/// `InputActions::Action`). Put one on the root object of each panel.
///
/// The open panel is the topmost scope in draw order that is active and enabled and whose canvas
/// groups allow interaction and show it (alpha above 0). While a panel is open the event system
/// keeps one of its buttons focused — a button belongs to the nearest scope on or above it — and:
/// Left / Right / Up / Down move the focus to the nearest button in that direction on the screen
/// (when `arrowKeys`), Next / Previous (Tab, Shift + Tab) go through the buttons in draw order and
/// wrap around, Submit clicks the focused button and Cancel clicks `cancelButton`; Page Up / Page
/// Down, and Up / Down where no button lies that way, scroll the panel's `ScrollRect`. A panel keeps
/// its focused button while it is covered by another and gets it back when it is on top again;
/// when that button cannot hold the focus any more (hidden, switched off, zero size) the focus goes
/// to `defaultButton`, or to the panel's first button when that cannot hold it either. A button
/// that is merely not interactable keeps the focus (Submit does nothing on it), but the focus
/// never moves onto one. A click by the pointer focuses the button it clicked.
class FocusScope final : public Component {
public:
    static void Reflect(TypeBuilder<FocusScope>& t);
    /// Focused when the panel opens for the first time, and whenever its focus is lost.
    /// Unset: the panel's first button in draw order.
    Ref<Button> defaultButton;
    /// Clicked by the Cancel action (Escape, Backspace, pad B). Unset: Cancel does nothing here.
    Ref<Button> cancelButton;
    /// False leaves the four directions to the game (the world map walks its marker with them);
    /// Next / Previous still move the focus.
    bool arrowKeys = true;
    /// True: every key that taps (Up, W, Z, X, Enter, pad A) presses the focused button, as the
    /// one-finger game's panels want (a tutorial window, the pause panel); Up then moves no focus.
    bool tapKeysSubmit = false;

    /// The panel's focused button: the one the event system keeps while the panel is open (it may
    /// be stale while the panel is closed). Null before the panel first opened.
    Button* focused() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EventSystem;
    Ref<Button> focused_;
};

}  // namespace engine
