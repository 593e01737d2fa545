#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/input/TapList.h"

namespace engine {
class Engine;
}

namespace game {

class BestRun;
class UI;

/// A recorded run played into an engine: the taps of a tap list (`engine::ReadTapList`) pressed
/// where a player's thumb rests, low on the left and clear of the interface's buttons, and what the
/// run came to. While the game-over panel offers its Continue button, a tap of the run presses that
/// button, as a player continues, so a run that dies and continues is one list. The window's replay,
/// the headless replay, the level bot and the level tests all play through it, so a tap list means
/// the same run everywhere.
class TapReplay final : public engine::InputSource {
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

    /// Adds a tap of the run pressed in frame `frame`: at `kTapPixels`, or on the game-over panel's
    /// Continue button while that can be pressed.
    void Tap(int frame);
    /// Adds a tap at `pixels` in frame `frame`, wherever the panels stand (a button, say).
    void Tap(int frame, engine::Vec2 pixels);
    /// Presses key `key` in frame `frame` and lets it go a frame later, as the window reports a key:
    /// a key that taps (Up, W, Z, X, Enter, pad A) also presses the pointer just off the screen.
    void Key(int frame, engine::Key key);
    /// Forgets every tap not yet made.
    void Clear();
    /// True when a tap of the run is still to come after frame `frame`.
    bool TapsAfter(int frame) const;
    /// Makes this replay the engine's input source (it must outlive the engine's use of it).
    void Attach(engine::Engine& engine);

    /// Reads the current run of the active scene (no rabbit: `hasRabbit` false).
    static Outcome Observe();
    /// Runs frames of 1/60 s until the rabbit reaches the portal, or dies with no tap of the run left
    /// to continue with, or the engine's frame count reaches `lastFrame`; returns what the run came
    /// to. Allocates nothing per frame.
    Outcome Play(engine::Engine& engine, int lastFrame);

    /// The screen centre of the game-over panel's Continue button while it can be pressed, else
    /// (-1, -1).
    static engine::Vec2 ContinueButtonOf(const UI* ui);

    void Feed(int frame, engine::Input& input) override;

private:
    struct Release {
        int frame;
        engine::Vec2 pixels;
    };
    engine::ScriptedInput input_;  // taps at given points and keys
    std::vector<int> run_;         // the run's taps, sorted
    size_t next_ = 0;              // the first of run_ not yet pressed
    // Taps of the run pressed and not yet let go; more than a few at once never happens in a run.
    std::array<Release, 8> releases_{};
    size_t releaseCount_ = 0;
    engine::Ref<UI> ui_;  // looked up again when a load replaced the level
};

}  // namespace game
