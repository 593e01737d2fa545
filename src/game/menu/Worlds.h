#pragma once

namespace game {

/// The ten worlds of the map and the levels each holds (world 1: levels 1–5, …, world 10: 49–54).
/// Worlds are numbered from 1 here; the map's lists (`snapPositions`, `medals`) are indexed from 0.
class Worlds {
public:
    static constexpr int kCount = 10;
    static constexpr int kLastLevel = 54;

    /// First and last level of `world` (1 … 10); 0 outside that range.
    static int FirstLevel(int world);
    static int LastLevel(int world);
    /// The world that holds `level` (1 … 54), else 0.
    static int Of(int level);
    /// Levels of `world` that count for its gold medal: all of them, except that level 54, the
    /// finale, is not counted in world 10.
    static int MedalLevels(int world);
};

}  // namespace game
