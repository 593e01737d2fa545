#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {
class RunStore;
}

namespace game {

/// A finished run of a level as the game keeps its best: the time, what the player did (the taps
/// that reached the game and the panel keys, by frame since the level loaded, as a tap list
/// replays them) and where the rabbit was at every frame of the time (the ghost's track).
///
/// Stored as bytes in the run store: a versioned header, the lists, the track as 1/256-unit
/// steps (a step too long for 16 bits is written whole), and a CRC-32 over it all, so a damaged
/// or foreign run is told apart from a good one before anything replays it.
class BestRun {
public:
    /// The format this build writes and reads.
    static constexpr uint16_t kFormatVersion = 1;
    /// Track positions are kept in steps of 1/256 unit: a ghost is never further than 0.002 units
    /// from where the rabbit was.
    static constexpr float kTrackUnit = 1.0f / 256.0f;

    /// A panel key pressed at a frame: Escape opens the pause panel, Enter presses the open panel's
    /// highlighted button (Resume, Continue, a tutorial window's close).
    struct KeyPress {
        int frame = 0;
        engine::Key key = engine::Key::Enter;
    };
    /// Flags of a track frame.
    enum TrackFlag : uint8_t { FaceRight = 1, Ground = 2, WallSlide = 4, Dead = 8 };

    int level = 0;
    int frames = 0;                   ///< the time: frames of 1/60 s from the start tap to the portal
    std::vector<int> taps;            ///< frames since the level loaded (frame 1 is its first)
    std::vector<KeyPress> keys;       ///< the same frames, rising
    std::vector<engine::Vec2> track;  ///< the rabbit at every frame of the time: frames + 1 entries
    std::vector<uint8_t> flags;       ///< one `TrackFlag` set per track entry

    /// The stored form.
    std::string Encode() const;
    /// Reads `bytes` as a run of `level`. False, with `why` saying what is wrong (cut short, wrong
    /// checksum, another format version, another level's run, taps out of order, a track that does
    /// not fit the time), when the bytes are not a whole good run; `out` is then left unchanged.
    static bool Decode(std::string_view bytes, int level, BestRun& out, std::string& why);

    /// The best run of `level` in `store`. False when there is none (`why` empty) or when it is
    /// refused (`why` says why: damaged, foreign, or a time that is not the stored one).
    static bool Load(const engine::RunStore& store, int level, BestRun& out, std::string& why);

    /// The run as a tap list file (`engine::ReadTapList`): a comment line, then one line per tap
    /// (its frame) and per key ("<frame> key <Name>"), in frame order.
    std::string TapListText() const;
    /// Seconds with hundredths, "12.34".
    static std::string FormatTime(int frames);
};

}  // namespace game
