#pragma once
#include <string>

namespace bench {

/// A level `copies` times as wide as the level file `levelText` (the text of a level file): its map
/// repeated side by side, and every placed object of the course repeated in each copy (names and
/// links given a "_k" suffix for copy k), while the rabbit, the camera, the keys, the checkpoints and
/// the portal stay once, in the first copy. The first copy is the level itself, so the level's
/// recorded run plays the same in it. Empty, with `error` set, when the text is not a level.
std::string WidenLevel(const std::string& levelText, int copies, std::string& error);

}  // namespace bench
