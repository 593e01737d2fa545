#pragma once
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

/// A key pressed at a frame of a tap list.
struct TapListKey {
    int frame = 0;
    Key key = Key::Enter;
};

/// A recorded play: the frame numbers at which the pointer is pressed, one per line, rising by at
/// least 2 (a tap is pressed for one frame and released the next); `#` starts a comment, blank
/// lines are skipped. Frame 1 is the first frame after the level loads.
///
/// Returns the frames, or an empty list with `error` set to "<path>: line N: <problem>" (or
/// "<path>: cannot open"). A list holding key lines (below) is refused here.
std::vector<int> ReadTapList(const std::string& path, std::string* error = nullptr);

/// The same, also reading key lines, "<frame> key <Name>" (the names of `InputScript`), which press
/// a key at that frame and let it go the next, as a player's run through the level's panels does
/// (Escape pauses, Enter presses the open panel's highlighted button). Key frames rise too (a key
/// line may share its frame with no tap). False with `error` set on a bad line; `taps` and `keys`
/// are then empty.
bool ReadTapList(const std::string& path, std::vector<int>& taps, std::vector<TapListKey>& keys,
                 std::string* error = nullptr);

}  // namespace engine
