#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

class Input;

/// Actions that keys and pad buttons stand for, beyond the pointer itself.
///
/// Tap keys: Up, W, Z, X, Enter and a pad's A button count as a tap of the primary pointer. The
/// front end presses and releases the pointer at `kKeyTapPosition`, a point just outside the
/// bottom-left corner of the screen, so such a tap is never over an interface element and never on
/// an object's collider: it is a plain "tap on the game".
///
/// Pause: Escape (a pad's Start arrives as Escape) raises `pausePressed` once per press, right after
/// input is latched and before Start / Update. The level interface subscribes: the key presses the
/// pause button while it is shown and Resume while the pause panel is open; nobody subscribed means
/// the key does nothing.
///
/// Menu actions (`Action`), each the keys and pad buttons that stand for it:
///
///   Submit    Enter, pad A            Cancel    Escape, Backspace, pad B
///   Left      Left arrow, pad left    Right     Right arrow, pad right
///   Up        Up arrow, pad up        Down      Down arrow, pad down
///   Next      Tab                     Previous  Shift + Tab
///   PageUp    Page Up, left shoulder  PageDown  Page Down, right shoulder
///
/// The event system moves the keyboard focus of interface panels with them (see `FocusScope`);
/// game code may read them too. Enter, Up and pad A still tap as well (above): on a screen
/// without a panel they are the plain tap they always were.
class InputActions final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::InputActions; }
    enum class Action : uint8_t { Submit, Cancel, Left, Right, Up, Down, Next, Previous, PageUp, PageDown };

    /// True when a key or pad button of `action` went down in the frame `input` holds.
    static bool Pressed(Action action, const Input& input);
    /// The same for the running engine's input.
    static bool Pressed(Action action);
    /// True when a tap key (Up, W, Z, X, Enter, pad A) went down in the frame `input` holds.
    static bool TapKeyPressed(const Input& input);

    /// Pointer position used for taps made with keys or pad buttons (pixels, origin bottom-left).
    static constexpr Vec2 kKeyTapPosition{-1.0f, -1.0f};

    /// The running engine's instance (created on first use). Main thread only.
    static InputActions& Current();

    /// Raised when the pause key went down this frame. Subscriptions die with their owner.
    Event<> pausePressed;

    void EarlyUpdate() override;
};

}  // namespace engine
