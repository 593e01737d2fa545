/*
 * Answers which levels a world holds from one table of first levels, each world ending just before
 * the next begins.
 */
#include "game/menu/Worlds.h"

namespace game {

namespace {
// First level of each world, and one past the last level.
constexpr int kFirst[Worlds::kCount + 1] = {1, 6, 12, 17, 23, 28, 33, 39, 44, 49, Worlds::kLastLevel + 1};
}  // namespace

int Worlds::FirstLevel(int world) {
    return world >= 1 && world <= kCount ? kFirst[world - 1] : 0;
}

// World 2 ends at kFirst[2] - 1 = 12 - 1 = 11. The table's extra entry, 55, ends world 10 at 54.
int Worlds::LastLevel(int world) {
    return world >= 1 && world <= kCount ? kFirst[world] - 1 : 0;
}

int Worlds::Of(int level) {
    for (int w = 1; w <= kCount; ++w)
        if (level >= kFirst[w - 1] && level < kFirst[w]) return w;
    return 0;
}

int Worlds::MedalLevels(int world) {
    if (world < 1 || world > kCount) return 0;
    // World 10 has 54 - 49 + 1 = 6 levels, of which 5 count.
    const int n = LastLevel(world) - FirstLevel(world) + 1;
    return world == kCount ? n - 1 : n;
}

}  // namespace game
