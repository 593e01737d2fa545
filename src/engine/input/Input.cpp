/*
 * Turns a queue of input events into the state a frame sees. `EarlyUpdate` first lets the source,
 * if any, queue the events due this frame, then `Latch` applies them and holds back what does not
 * fit. `ScriptedInput` is a source that keeps its entries sorted by frame and feeds them through a
 * cursor, `next_`.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

Input::Input() {
    // Both buffers get room because `Latch` swaps them, so each serves as the queue in turn.
    queue_.reserve(64);
    carry_.reserve(64);
}

void Input::Queue(const InputEvent& e) {
    queue_.push_back(e);
}

Input& Input::Current() {
    return Engine::Current().GetSystem<Input>();
}

void Input::EarlyUpdate() {
    if (source_) source_->Feed(Engine::Current().frameCount(), *this);
    Latch();
}

void Input::Latch() {
    // Edges and scroll last one frame; the held states and the position carry over.
    pressed_ = released_ = false;
    scroll_ = {};
    keysDown_.fill(false);
    keysUp_.fill(false);
    // Each control takes at most one edge per frame; a second edge waits for the next frame.
    bool pointerEdge = false;
    std::array<bool, kKeys> keyEdge{};
    carry_.clear();
    for (const InputEvent& e : queue_) {
        // Down, up, down queued together spread over three frames: the first takes the down and
        // postpones the rest, the second takes the up, the third the last down.
        if (!carry_.empty()) {
            carry_.push_back(e);  // keep order once anything is postponed
            continue;
        }
        switch (e.type) {
            case InputEvent::Type::PointerMove:
                position_ = e.position;
                break;
            case InputEvent::Type::Scroll:
                scroll_ = scroll_ + e.position;
                break;
            case InputEvent::Type::PointerDown:
            case InputEvent::Type::PointerUp: {
                bool down = e.type == InputEvent::Type::PointerDown;
                if (down == held_) {
                    position_ = e.position;  // repeated state: just a move
                    break;
                }
                if (pointerEdge) {
                    carry_.push_back(e);
                    break;
                }
                pointerEdge = true;
                position_ = e.position;
                held_ = down;
                (down ? pressed_ : released_) = true;
                break;
            }
            case InputEvent::Type::KeyDown:
            case InputEvent::Type::KeyUp: {
                int k = static_cast<int>(e.key);
                // Key codes outside the table are dropped, as they would index past the arrays.
                if (k < 0 || k >= kKeys) break;
                bool down = e.type == InputEvent::Type::KeyDown;
                if (down == keys_[k]) break;
                if (keyEdge[k]) {
                    carry_.push_back(e);
                    break;
                }
                keyEdge[k] = true;
                keys_[k] = down;
                (down ? keysDown_[k] : keysUp_[k]) = true;
                break;
            }
        }
    }
    // Postponed events become the head of the next queue, ahead of anything queued later; the
    // handled ones are cleared by the next `Latch`.
    queue_.swap(carry_);
}

void ScriptedInput::Add(int frame, InputEvent e) {
    // `upper_bound` places the entry after others of the same frame, so equal frames play in the
    // order they were added.
    auto it = std::upper_bound(entries_.begin(), entries_.end(), frame,
                               [](int f, const Entry& x) { return f < x.frame; });
    size_t pos = static_cast<size_t>(it - entries_.begin());
    entries_.insert(it, {frame, e});
    // An insertion before the cursor shifts entries already fed, so the cursor moves along to
    // avoid feeding one twice. With frames 1, 2, 3 fed, adding frame 2 moves `next_` from 3 to 4,
    // and the new entry is not played.
    if (pos < next_) ++next_;
}

void ScriptedInput::Tap(int frame, Vec2 pixels, int holdFrames) {
    Press(frame, pixels);
    // The release comes at least one frame after the press, even for a hold of 0.
    Release(frame + std::max(1, holdFrames), pixels);
}
void ScriptedInput::Press(int frame, Vec2 p) {
    Add(frame, {InputEvent::Type::PointerDown, p});
}
void ScriptedInput::Release(int frame, Vec2 p) {
    Add(frame, {InputEvent::Type::PointerUp, p});
}
void ScriptedInput::Key(int frame, engine::Key k, bool down) {
    Add(frame, {down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, {}, k});
}

void ScriptedInput::KeyTap(int frame, engine::Key k, int holdFrames) {
    Key(frame, k, true);
    Key(frame + std::max(1, holdFrames), k, false);
}
void ScriptedInput::Scroll(int frame, Vec2 notches) {
    Add(frame, {InputEvent::Type::Scroll, notches});
}

// Also delivers entries of earlier frames not yet fed, so a skipped frame number loses none of
// them.
void ScriptedInput::Feed(int frame, Input& input) {
    while (next_ < entries_.size() && entries_[next_].frame <= frame) input.Queue(entries_[next_++].event);
}

}  // namespace engine
