#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "game/level/TapReplay.h"

namespace game {
class PlayerController;
class SavingScript;
class UI;
}  // namespace game

namespace levelbot {

/// The screen point every recorded tap uses: bottom left, clear of the interface's buttons.
constexpr engine::Vec2 kTapPixels = game::TapReplay::kTapPixels;
constexpr float kFrame = 1.0f / 60.0f;
/// How long the rabbit refuses the start tap after a continue, seconds.
constexpr float kContinueHold = 1.0f;

/// A level the game has: of the build list (`file` empty) or a level file beyond it.
struct KnownLevel {
    int level = 0;
    std::string file;
};

/// One level played in-process: an engine with the engine's and the game's components, the level
/// loaded by build index through the scene manager (deterministic loads, in-memory progress), and
/// taps fed at given frames through the game's `TapReplay`. Frame 1 is the first frame after the load.
class LevelSession {
public:
    /// Registers the component types once per process (before any session or fork).
    static void RegisterTypes();

    explicit LevelSession(int levelNumber);
    /// Level `levelNumber` from `levelFile` (a level file that need not be in the build list yet: it
    /// is loaded at the build index its number gives, number + 1; with 0, a test scene outside the
    /// list, at none); an empty file is the build list's.
    LevelSession(int levelNumber, const std::string& levelFile);
    /// The "number" of a level file; 0 for a test scene (a file without one, as the boss arenas);
    /// -1 with `error` set when the file does not read or its number is not a whole number from 1.
    static int LevelNumberOf(const std::string& levelFile, std::string& error);
    /// Every level there is, in level order: those of the build list, then the level files made
    /// before the levels ahead of them are in the list (content/levels/level*.json whose number lies
    /// past the list's end). Builds an engine of its own to read the build list.
    static std::vector<KnownLevel> KnownLevels();
    ~LevelSession();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    /// False when the level did not load (the scene manager's message in `error()`).
    bool loaded() const { return loaded_; }
    const std::string& error() const { return error_; }

    /// Puts the rabbit at checkpoint `number` as a continue after a death does: once the level is
    /// ready for its start tap (the prompt shows), the checkpoint becomes the active one and the
    /// interface's continue runs (levers and sand put back, the rabbit stood at the flag), and the
    /// session runs on until the rabbit stands there taking the start tap. Call before any tap is
    /// queued. False with `error()` set when the level
    /// has no such checkpoint. Deterministic: the same frame and state every time.
    bool StartAtCheckpoint(int number);
    /// Queues a tap whose press falls in frame `frame` (> the current frame).
    void TapAt(int frame);
    /// The same at a given screen point (pixels from the bottom left): a button, say.
    void TapAt(int frame, engine::Vec2 pixels);
    /// Presses key `key` at `frame` and lets it go a frame later, as the window reports a key: a
    /// key that taps (Up, W, Z, X, Enter, pad A) also presses the pointer just off the screen.
    void KeyAt(int frame, engine::Key key);
    /// Forgets every tap not yet made.
    void ClearTaps() { replay_.Clear(); }
    /// Plays a recorded run: a tap at each of `taps` (frames > the current frame), made as a
    /// player makes it (see `game::TapReplay`): on the game-over panel's Continue button while that
    /// panel is up. A run that dies and continues is one list.
    void PlayRun(const std::vector<int>& taps);
    /// Plays `taps` (as `PlayRun`) to the last one and on until the rabbit stands ready for its
    /// start tap: a run that died and continued, to where the next part of the run begins. False
    /// with `error()` set when the rabbit is not standing ready by then.
    bool PlayRunUntilReady(const std::vector<int>& taps);
    /// The screen centre of the game-over panel's Continue button while it can be pressed, else
    /// (-1, -1).
    engine::Vec2 ContinueButton() const;
    /// Runs frames until the engine's frame count is `frame`.
    void RunTo(int frame);
    void Frame();
    int frame() const;

    engine::Engine& engine() { return *engine_; }
    /// The level's rabbit and interface (looked up again after every call: scenes change).
    game::PlayerController* player() const;
    game::UI* ui() const;
    game::SavingScript* store() const;
    engine::Vec2 RabbitPos() const;

private:
    game::TapReplay replay_;
    std::unique_ptr<engine::Engine> engine_;
    bool loaded_ = false;
    std::string error_;
};

/// Reads a tap list: one frame number per line; `#` starts a comment.
std::vector<int> ReadTaps(const std::string& path, std::string* error = nullptr);

}  // namespace levelbot
