#pragma once
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {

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
class InputActions final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::InputActions; }
    /// Pointer position used for taps made with keys or pad buttons (pixels, origin bottom-left).
    static constexpr Vec2 kKeyTapPosition{-1.0f, -1.0f};

    /// The running engine's instance (created on first use). Main thread only.
    static InputActions& Current();

    /// Raised when the pause key went down this frame. Subscriptions die with their owner.
    Event<> pausePressed;

    void EarlyUpdate() override;
};

}  // namespace engine
