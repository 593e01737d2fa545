#pragma once
#include <string>
#include <vector>

namespace engine {

/// A recorded play: the frame numbers at which the pointer is pressed, one per line, rising by at
/// least 2 (a tap is pressed for one frame and released the next); `#` starts a comment, blank
/// lines are skipped. Frame 1 is the first frame after the level loads.
///
/// Returns the frames, or an empty list with `error` set to "<path>: line N: <problem>" (or
/// "<path>: cannot open").
std::vector<int> ReadTapList(const std::string& path, std::string* error = nullptr);

}  // namespace engine
