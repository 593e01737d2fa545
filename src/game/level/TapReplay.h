#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/input/TapList.h"

namespace engine {
class Engine;
}

namespace game {

class BestRun;

/// A recorded run played into an engine: the taps of a tap list (`engine::ReadTapList`) pressed
/// where a player's thumb rests, low on the left and clear of the interface's buttons, and what the
/// run came to. The window's replay, the headless replay, the level bot and the level tests all
/// play through it, so a tap list means the same run everywhere.
class TapReplay {
public:
    /// Where every recorded tap presses (pixels from the bottom left).
    static constexpr engine::Vec2 kTapPixels{40, 40};
    /// What a run came to, read from the level's rabbit and interface.
    struct Outcome {
        int frame = 0;        ///< the engine's frame count when it was read
        bool portal = false;  ///< the rabbit reached the portal
        bool dead = false;    ///< the rabbit died and waits for a continue
        int keys = 0;         ///< keys and carrots of this run (0 without an interface)
        int carrots = 0;
        bool hasRabbit = false;
    };

    TapReplay() = default;
    /// A replay of `frames` (frame 1 is the first frame after the level loads).
    explicit TapReplay(const std::vector<int>& frames);
    /// A replay of a tap list with key lines (`engine::ReadTapList`).
    TapReplay(const std::vector<int>& frames, const std::vector<engine::TapListKey>& keys);
    /// A replay of a stored run: its taps and its panel keys.
    explicit TapReplay(const BestRun& run);

    /// Adds a tap pressed in frame `frame`, at `kTapPixels` or at `pixels`.
    void Tap(int frame) { Tap(frame, kTapPixels); }
    void Tap(int frame, engine::Vec2 pixels);
    /// Presses key `key` in frame `frame` and lets it go a frame later, as the window reports a key:
    /// a key that taps (Up, W, Z, X, Enter, pad A) also presses the pointer just off the screen.
    void Key(int frame, engine::Key key);
    /// Forgets every tap not yet made.
    void Clear() { input_ = engine::ScriptedInput{}; }
    /// Makes this replay the engine's input source (it must outlive the engine's use of it).
    void Attach(engine::Engine& engine);

    /// Reads the current run of the active scene (no rabbit: `hasRabbit` false).
    static Outcome Observe();
    /// Runs frames of 1/60 s until the rabbit reaches the portal or dies, or the engine's frame
    /// count reaches `lastFrame`; returns what the run came to. Allocates nothing per frame.
    Outcome Play(engine::Engine& engine, int lastFrame);

private:
    engine::ScriptedInput input_;
};

}  // namespace game
