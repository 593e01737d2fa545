#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"

namespace engine {

/// Keys the game and the front end care about. The `Pad…` entries are a game controller's buttons
/// (the front end reports them like keys; a pad's Start arrives as Escape).
enum class Key : uint8_t {
    Space,
    Escape,
    Enter,
    Up,
    Down,
    Left,
    Right,
    W,
    A,
    S,
    D,
    Z,
    X,
    F3,
    F11,
    Tab,
    Shift,
    PageUp,
    PageDown,
    Backspace,
    PadA,
    PadB,
    PadX,
    PadY,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    PadLeftShoulder,
    PadRightShoulder,
    Count
};

/// One raw input happening, as a platform or a script reports it.
struct InputEvent {
    enum class Type : uint8_t { PointerDown, PointerUp, PointerMove, KeyDown, KeyUp, Scroll };
    Type type;
    /// Pointer events: pixels, origin bottom-left, y up. Scroll: the wheel's turn in notches
    /// (x right, y away from the user, as most wheels report it).
    Vec2 position{};
    Key key = Key::Space;
};

class Input;

/// Something that feeds raw events into the engine each frame: the window, a script, a replay.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Called at the start of input latching for frame `frame` (1-based); push events into `input`.
    virtual void Feed(int frame, Input& input) = 0;
};

/// Latched input of the current frame: the primary pointer (first touch or left mouse button)
/// and keys, with pressed / released edges that last exactly one frame.
/// Events queued between frames are latched in order; a press and a release of the same control
/// queued for one frame are spread over two frames so that no tap is lost.
///
/// As an engine system it takes the first turn of every frame's early update: the source (if any)
/// feeds the frame's events, then they are latched, before anybody reads them. It also works on its
/// own (tests queue events and call `Latch`).
class Input final : public EngineSystem {
public:
    Input();

    /// A source of raw events fed every frame (not owned; null for none). Main thread.
    void SetSource(InputSource* source) { source_ = source; }
    InputSource* source() const { return source_; }

    /// Queues a raw event for the next latch. Allocation-free up to 64 events per frame.
    void Queue(const InputEvent& e);
    void QueuePointerDown(Vec2 pixels) { Queue({InputEvent::Type::PointerDown, pixels}); }
    void QueuePointerUp(Vec2 pixels) { Queue({InputEvent::Type::PointerUp, pixels}); }
    void QueuePointerMove(Vec2 pixels) { Queue({InputEvent::Type::PointerMove, pixels}); }
    void QueueKey(Key k, bool down) {
        Queue({down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, {}, k});
    }
    /// Queues a turn of the mouse wheel, in notches (see `InputEvent::Scroll`).
    void QueueScroll(Vec2 notches) { Queue({InputEvent::Type::Scroll, notches}); }

    /// Engine only: moves queued events into this frame's state.
    void Latch();

    /// The interface took this frame's press of the pointer (a key that also taps pressed a focused
    /// button): nobody later in the frame sees the pointer go down. Held and released stay as they are.
    void ConsumePointerPress() { pressed_ = false; }

    bool pointerPressed() const { return pressed_; }    ///< went down this frame
    bool pointerHeld() const { return held_; }          ///< is down
    bool pointerReleased() const { return released_; }  ///< went up this frame
    Vec2 pointerPosition() const { return position_; }  ///< pixels, origin bottom-left
    bool GetKey(Key k) const { return keys_[static_cast<int>(k)]; }
    bool GetKeyDown(Key k) const { return keysDown_[static_cast<int>(k)]; }
    bool GetKeyUp(Key k) const { return keysUp_[static_cast<int>(k)]; }
    /// The wheel's turn latched this frame, in notches (all scroll events of the frame summed);
    /// zero when the wheel did not move.
    Vec2 scrollDelta() const { return scroll_; }

    /// The running engine's input (static access for game code); created on first use.
    static Input& Current();

    SystemOrder order() const override { return SystemOrder::Input; }
    /// Feeds the source's events for this frame and latches them.
    void EarlyUpdate() override;
    static bool GetMouseButtonDown(int button) { return button == 0 && Current().pointerPressed(); }
    static bool GetMouseButton(int button) { return button == 0 && Current().pointerHeld(); }
    static bool GetMouseButtonUp(int button) { return button == 0 && Current().pointerReleased(); }
    static Vec2 mousePosition() { return Current().pointerPosition(); }

private:
    InputSource* source_ = nullptr;
    std::vector<InputEvent> queue_;
    std::vector<InputEvent> carry_;
    bool pressed_ = false, held_ = false, released_ = false;
    Vec2 position_{};
    Vec2 scroll_{};
    static constexpr int kKeys = static_cast<int>(Key::Count);
    std::array<bool, kKeys> keys_{}, keysDown_{}, keysUp_{};
};

/// A scripted source: taps and key presses at given frames (tests, the level bot, replays).
class ScriptedInput final : public InputSource {
public:
    /// Pointer goes down at `frame` at `pixels` and comes up at `frame + holdFrames`.
    void Tap(int frame, Vec2 pixels = {0, 0}, int holdFrames = 1);
    void Press(int frame, Vec2 pixels);
    void Release(int frame, Vec2 pixels);
    void Key(int frame, engine::Key k, bool down);
    /// Presses `k` at `frame` and lets it go `holdFrames` later.
    void KeyTap(int frame, engine::Key k, int holdFrames = 1);
    /// Turns the wheel by `notches` at `frame`.
    void Scroll(int frame, Vec2 notches);
    void Feed(int frame, Input& input) override;

private:
    struct Entry {
        int frame;
        InputEvent event;
    };
    std::vector<Entry> entries_;  // kept sorted by frame (stable)
    size_t next_ = 0;
    void Add(int frame, InputEvent e);
};

}  // namespace engine
