#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

/// A scripted play of the pointer, keys, pad buttons and the wheel, read from a text file: one
/// step per line, `#` starts a comment. Positions are shares of the screen (0 … 1 from the
/// bottom-left corner), so one script drives every window size; they are turned into pixels with
/// the screen's size when the step is fed. Frame 1 is the first frame of the run.
///
///     30 tap 0.5 0.5            press at frame 30 at the middle of the screen, release at 31
///     30 tap 0.5 0.5 4          ... held for 4 frames
///     40 drag 0.8 0.5 0.2 0.5 20  press at the first point, move to the second over 20 frames,
///                                 release there
///     45 move 0.5 0.4           move the pointer without pressing (where the wheel turns)
///     50 key Enter              press a key at 50 and release it at 51 (also `key Enter 3`)
///     60 wheel -1               turn the wheel one notch towards the user
///
/// Keys go by their `Key` names (Enter, Escape, Left, Tab, PageDown, PadA, PadLeftShoulder, …).
/// As on the window's keyboard, Up, W, Z, X, Enter and PadA also tap the pointer at
/// `InputActions::kKeyTapPosition`.
class InputScript final : public InputSource {
public:
    /// Reads `path`; false with `error` set to "<path>: line N: <problem>" (or "<path>: cannot open").
    bool Read(const std::string& path, std::string& error);
    /// Reads from text already in memory; `name` stands for the file in messages.
    bool Parse(const std::string& text, const std::string& name, std::string& error);
    /// The last frame any step of the script touches (0 for an empty script).
    int lastFrame() const { return last_; }

    void Feed(int frame, Input& input) override;

    /// The key named `name`, or false when there is none by that name.
    static bool KeyByName(const std::string& name, Key& out);
    /// The name `KeyByName` reads for `key`; empty for a key without one.
    static std::string_view KeyName(Key key);

private:
    struct Step {
        int frame;
        InputEvent event;
        bool shared;  // position in shares of the screen
    };
    void Add(int frame, InputEvent e, bool shared);

    std::vector<Step> steps_;  // sorted by frame (stable)
    size_t next_ = 0;
    int last_ = 0;
};

}  // namespace engine
