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

/// One level played in-process: an engine with the engine's and the game's components, the level
/// loaded by build index through the scene manager (deterministic loads, in-memory progress), and
/// taps fed at given frames through the game's `TapReplay`. Frame 1 is the first frame after the load.
class LevelSession {
public:
    /// Registers the component types once per process (before any session or fork).
    static void RegisterTypes();

    explicit LevelSession(int levelNumber);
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
