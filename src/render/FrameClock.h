#pragma once

namespace render {

/// Turns the measured time between the window's loops into whole game frames of 1/60 s, so that a
/// player's game runs the same frames as a replay or a test: each game frame then takes exactly one
/// physics step, whatever the display does.
///
/// A measurement within `kSnap` of a whole number of frames counts as exactly that many (vsync
/// jitter on a 60 Hz display never gives a loop with no frame or with two); other measurements add
/// up until a frame is due. After a stall (a window drag, a debugger) at most `kMaxCatchUp`
/// frames run and the rest of the stall is forgotten.
class FrameClock {
public:
    /// Length of a game frame, seconds.
    static constexpr double kFrame = 1.0 / 60.0;
    /// How far a measurement may be off a whole number of frames and still count as it, seconds.
    static constexpr double kSnap = 0.002;
    /// The most frames one loop runs.
    static constexpr int kMaxCatchUp = 4;

    /// Adds `seconds` of measured time (negative counts as none) and returns how many game frames
    /// are due now, 0 to `kMaxCatchUp`. The first call after construction or `Reset` always gives
    /// at least one, so a window shows its first frame at once.
    int Advance(double seconds);
    /// Forgets the time owed (after the loop waited without running frames, e.g. minimised).
    void Reset();

private:
    double owed_ = kFrame;
};

}  // namespace render
