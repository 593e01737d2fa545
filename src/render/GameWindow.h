#pragma once
#include <functional>
#include <memory>
#include <string>

#include <SDL.h>

#include "render/AudioOutput.h"
#include "render/FrameClock.h"
#include "render/Renderer.h"
#include "render/SdlInput.h"
#include "render/WindowSettings.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace render {

/// The game's window and main loop: SDL video, the renderer, sound, input, window state, frame
/// pacing, screenshots. Each loop polls input, runs the game frames of 1/60 s that are due
/// (`FrameClock`; the earlier ones whole, the last as UpdateFrame → draw → EndFrame), serves
/// captures and presents.
class GameWindow {
public:
    struct Options {
        std::string title = "Quickhop";
        int width = 1280;  ///< window points; used when `sizeGiven` or no saved size exists
        int height = 720;
        bool sizeGiven = false;
        bool fullscreen = false;
        bool mute = false;
        bool vsync = true;
        /// The window size is remembered here (empty: not remembered).
        std::string settingsPath;
        /// Captures the game asks for land in this folder (empty: captures are refused).
        std::string screenshotDir;
        /// > 0: each `Run` stops after this many frames (tests, benchmarks). Each loop then runs exactly
        /// one game frame, so the result does not depend on the machine's speed.
        int frames = 0;
        /// With `frames`: the last frame is written here as PNG.
        std::string capturePath;
        /// No frame pacing (benchmarks): run as fast as the machine draws.
        bool unpaced = false;
        /// Each loop runs exactly one game frame while still paced to the clock, so a recorded tap list
        /// plays frame by frame as headless even when the machine cannot keep up. (Normal play runs
        /// the same 1/60 s frames, as many as the clock has made due.)
        bool fixedStep = false;
        /// Focus loss and minimising pause the game (off for replays, which must not be disturbed).
        bool pauseOnFocusLoss = true;
    };

    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// Starts SDL video and opens the window. False with a one-line `error` when there is no
    /// display (or the window cannot be made).
    bool Open(const Options& options, std::string& error);
    /// Connects the window to `engine`: input, screen size, sound backend, screenshots, the URL
    /// opener. Call after `Open` and before the first scene loads, so that sounds a scene starts
    /// as it wakes are heard. `Run` attaches by itself when this was not called.
    void Attach(engine::Engine& engine);
    /// Runs frames until the window closes, the frame count is reached or `RequestQuit`, then
    /// detaches from the engine. Returns the process exit code (non-zero when the capture could
    /// not be written).
    int Run(engine::Engine& engine);
    void RequestQuit() { quit_ = true; }
    /// Changes `Options::frames` for the next `Run` (0: run until the window closes).
    void SetFrameLimit(int frames) { options_.frames = frames; }

    /// Called once per drawn frame, after its UpdateFrame and before drawing (catch-up frames that
    /// are not drawn do not call it). SDL events pushed here are read at the start of the next loop.
    std::function<void(engine::Engine&)> onFrame;
    /// Called once per drawn frame right after it reached the screen (the start-up benchmark
    /// watches for the first frame of the menu here).
    std::function<void(engine::Engine&)> onPresented;
    /// Called when the application is paused (focus lost or minimised) or resumed.
    std::function<void(bool paused)> onPause;
    /// Called once before the loop ends because the window closed (flush pending saves here).
    std::function<void()> onQuit;

    Renderer& renderer() { return *renderer_; }
    AudioOutput& audio() { return audio_; }
    SDL_Renderer* sdlRenderer() { return sdl_; }
    SDL_Window* sdlWindow() { return window_; }
    /// Frames drawn so far and the wall-clock seconds they took (benchmarks).
    int framesRun() const { return framesRun_; }
    double secondsRun() const { return secondsRun_; }
    /// Sum over the frames run of their render calls.
    long long totalRenderCalls() const { return totalCalls_; }

private:
    void Detach(engine::Engine& engine);
    void PollEvents(engine::Engine& engine);
    void UpdateSizes();
    void SetPaused(engine::Engine& engine, bool paused);
    void ToggleFullscreen();
    void ServeCaptures();
    void Pace(uint64_t frameStart);
    int TargetFrameRate() const;

    Options options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdl_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    AudioOutput audio_;
    SdlInput input_;
    WindowSettings settings_;
    int drawableW_ = 1, drawableH_ = 1;
    bool quit_ = false;
    bool closed_ = false;
    bool paused_ = false;
    bool minimised_ = false;
    bool hasFocus_ = true;
    bool exposed_ = false;  // drawn on screen at least once
    bool resized_ = false;
    int framesRun_ = 0;
    double secondsRun_ = 0;
    long long totalCalls_ = 0;
    bool captureFailed_ = false;
    std::string pendingPath_;
    engine::Engine* attached_ = nullptr;
    FrameClock clock_;
    std::function<void(engine::Scene&)> previousActivated_;
};

}  // namespace render
