/*
 * Runs the game in an SDL window: it owns the window, renderer, input and sound, and drives the
 * engine's frames from measured time. Open must succeed before Run, which attaches the window to
 * the engine, loops until quit or the requested frame count, then saves and detaches. A loop polls
 * events, asks clock_ how many game frames are due, runs them, draws the last, serves screenshots,
 * presents and paces. Events leave their mark in flags such as quit_, minimised_ and resized_,
 * which later steps read.
 */
#include "render/GameWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/InputActions.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/ScreenCapture.h"
#include "render/ScreenshotWriter.h"
#include "render/WindowIcon.h"

namespace render {
namespace {
constexpr int kDefaultFrameRate = 60;
}  // namespace

GameWindow::GameWindow() = default;

GameWindow::~GameWindow() {
    // Teardown goes against the order of dependence: renderer_ was built on sdl_, and sdl_ draws
    // to window_, so each is destroyed before what it relies on, with SDL_Quit last.
    audio_.Close();
    renderer_.reset();
    if (sdl_) SDL_DestroyRenderer(sdl_);
    if (window_) SDL_DestroyWindow(window_);
    if (TTF_WasInit()) TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

bool GameWindow::Open(const Options& options, std::string& error) {
    options_ = options;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // a finger is a finger, not also a mouse
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
#if defined(__linux__)
    // SDL would fall back to drawing nowhere (or probe the console); without a display server and
    // without an explicit SDL_VIDEODRIVER there is no screen to show the game on.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        error = "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return false;
    }
#endif
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display available (") + SDL_GetError() + ")";
        return false;
    }
    // Missing controller support is only logged; below, a failed icon, font or sound device
    // likewise leaves the window usable. Only video, window and drawing failures make Open fail.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        engine::Log::Info(std::string("no game controller support: ") + SDL_GetError());
    IMG_Init(IMG_INIT_PNG);

    int w = options.width, h = options.height;
    bool fullscreen = options.fullscreen;
    // Load runs even when a size was given, so settings_ holds the saved state, but then the
    // caller's size and fullscreen choice win. Otherwise the saved size replaces the one in
    // options, and fullscreen is on if either side asks for it.
    if (!options.settingsPath.empty() && settings_.Load(options.settingsPath) && !options.sizeGiven) {
        w = settings_.width;
        h = settings_.height;
        fullscreen = fullscreen || settings_.fullscreen;
    }
    settings_.width = w;
    settings_.height = h;
    // The renderer draws sorted 2D quads: no depth or stencil buffer (at 1080p they would be
    // screen-sized buffers nothing reads).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetWindowMinimumSize(window_, 320, 180);
    std::string iconError;
    if (!WindowIcon::Apply(window_, iconError)) engine::Log::Warning(iconError);
    uint32_t rflags =
        SDL_RENDERER_ACCELERATED | (options.vsync && !options.unpaced ? SDL_RENDERER_PRESENTVSYNC : 0);
    sdl_ = SDL_CreateRenderer(window_, -1, rflags);
    // Falls back to software drawing when the first renderer cannot be made; this one is created
    // without the vsync flag, so the frame rate then rests on Pace alone.
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) {
        error = std::string("cannot start drawing (") + SDL_GetError() + ")";
        return false;
    }
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    renderer_ = std::make_unique<Renderer>(sdl_);
    std::string fontError;
    if (!renderer_->Init(fontError)) engine::Log::Error(fontError + "; text will not show");
    audio_.Open(options.mute);
    input_.OpenControllers();
    return true;
}

void GameWindow::UpdateSizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    int dw = 0, dh = 0;
    if (SDL_GetRendererOutputSize(sdl_, &dw, &dh) != 0 || dw <= 0 || dh <= 0) {
        dw = ww;
        dh = wh;
    }
    bool changed = dw != drawableW_ || dh != drawableH_;
    drawableW_ = std::max(1, dw);
    drawableH_ = std::max(1, dh);
    engine::Screen::SetSize(drawableW_, drawableH_);
    engine::Screen::ResetSafeArea();  // desktop windows have no notch
    float ddpi = 0;
    int display = SDL_GetWindowDisplayIndex(window_);
    // Scales the display's DPI from window units to drawable pixels: 96 DPI with a 1280-wide
    // window and 2560 drawable pixels gives 192.
    if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0 && ww > 0)
        engine::Screen::SetDpi(ddpi * static_cast<float>(drawableW_) / static_cast<float>(ww));
    input_.SetSizes(ww, wh, drawableW_, drawableH_);
    // Only a windowed size is remembered; the fullscreen size would otherwise overwrite the one to
    // open with next time.
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) && ww > 0 && wh > 0) {
        settings_.width = ww;
        settings_.height = wh;
    }
    if (changed && renderer_) renderer_->OnResize();
}

void GameWindow::ToggleFullscreen() {
    bool fs = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    settings_.fullscreen = !fs;
    // Makes PollEvents call UpdateSizes at its end, without relying on a resize event.
    resized_ = true;
}

void GameWindow::SetPaused(engine::Engine& /*engine*/, bool paused) {
    // With the option off, paused_ does not change and game code hears nothing about focus;
    // PollEvents still pauses the sound of a minimised window by its own call.
    if (!options_.pauseOnFocusLoss) return;
    if (paused == paused_) return;
    paused_ = paused;
    if (paused) input_.ReleaseAll();
    engine::Application::NotifyPaused(paused);
    // Losing focus alone leaves the sound running; it stops only when the window is minimised too.
    audio_.SetPaused(paused && minimised_);
    if (onPause) onPause(paused);
}

void GameWindow::PollEvents(engine::Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                        resized_ = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        hasFocus_ = false;
                        SetPaused(engine, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        hasFocus_ = true;
                        // A minimised window stays paused here; the restore event resumes the game
                        // once it has cleared minimised_.
                        if (!minimised_) SetPaused(engine, false);
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        exposed_ = true;
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        // X11 may map, unmap and map a new window before it is first drawn; only a
                        // window that was on screen is really hidden.
                        if (!exposed_) break;
                        [[fallthrough]];
                    case SDL_WINDOWEVENT_MINIMIZED:
                        minimised_ = true;
                        SetPaused(engine, true);
                        // Needed besides the call above, which returns early if focus loss has
                        // already paused the game or the pause option is off.
                        audio_.SetPaused(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimised_) audio_.SetPaused(false);
                        // Cleared before SetPaused, which reads it. The game resumes here only if
                        // the focus is already back; otherwise FOCUS_GAINED does it.
                        minimised_ = false;
                        resized_ = true;
                        if (hasFocus_) SetPaused(engine, false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                if (!e.key.repeat && e.key.keysym.sym == SDLK_F3)
                    renderer_->SetOverlayVisible(!renderer_->overlayVisible());
                input_.Handle(e);
                break;
            default:
                input_.Handle(e);
                break;
        }
    }
    // Handled once after the queue is empty, so a burst of resize events while dragging costs one
    // update.
    if (resized_) {
        resized_ = false;
        UpdateSizes();
    }
}

int GameWindow::TargetFrameRate() const {
    int fps = engine::Application::targetFrameRate();
    return fps > 0 ? fps : kDefaultFrameRate;
}

void GameWindow::Pace(uint64_t frameStart) {
    if (options_.unpaced || options_.frames > 0) return;
    int fps = TargetFrameRate();
    if (fps <= 0) fps = kDefaultFrameRate;
    double period = 1.0 / fps;
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    for (;;) {
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq;
        double left = period - elapsed;
        // At 60 fps with 6 ms used, 10.67 ms are left: SDL_Delay gets 9, and the loop then spins
        // from about 1.67 ms until 0.2 ms remain.
        if (left <= 0.0002) break;
        // Sleep most of the wait, spin the last bit: SDL_Delay is only millisecond-accurate.
        if (left > 0.002) SDL_Delay(static_cast<uint32_t>((left - 0.0015) * 1000.0));
    }
}

void GameWindow::ServeCaptures() {
    while (engine::ScreenCapture::TakePendingPath(pendingPath_)) {
        std::string error;
        std::string path = ScreenshotWriter::TargetPath(options_.screenshotDir, pendingPath_, error);
        if (path.empty() || !ScreenshotWriter::Save(sdl_, path, error))
            engine::Log::Warning("screenshot not taken: " + error);
    }
}

void GameWindow::Attach(engine::Engine& engine) {
    // Attaching twice to the same engine would save this window's own hook as previousActivated_,
    // which would then call itself without end.
    if (attached_ == &engine) return;
    attached_ = &engine;
    engine.GetSystem<engine::Input>().SetSource(&input_);
    engine.GetSystem<engine::InputActions>();  // exists before game code subscribes to the pause key
    engine::ScreenCapture::SetFrontEndAttached(true);
    engine::Application::SetURLOpener([](const std::string& url) {
        // SDL starts the desktop's opener with an argument list, without a shell.
        return SDL_OpenURL(url.c_str()) == 0;
    });
    UpdateSizes();
    // Sound: the mixer plays what the audio model says; clips are made as each scene arrives.
    if (audio_.active()) engine.GetSystem<engine::AudioSystem>().SetBackend(&audio_);
    audio_.PreloadScene(engine.activeScene());
    // Chains onto an existing hook rather than replacing it. The lambda holds this, so Detach has
    // to put the old hook back before the window is destroyed.
    previousActivated_ = engine.onSceneActivated;
    engine.onSceneActivated = [this](engine::Scene& scene) {
        audio_.PreloadScene(scene);
        if (previousActivated_) previousActivated_(scene);
    };
}

void GameWindow::Detach(engine::Engine& engine) {
    if (attached_ != &engine) return;
    attached_ = nullptr;
    engine.GetSystem<engine::Input>().SetSource(nullptr);
    engine.onSceneActivated = previousActivated_;
    // Unhook the audio system before closing audio_, so it no longer plays through a closed
    // device.
    if (auto* sound = engine.FindSystem<engine::AudioSystem>()) sound->SetBackend(nullptr);
    audio_.Close();
    engine::Application::SetURLOpener(nullptr);
    engine::ScreenCapture::SetFrontEndAttached(false);
}

int GameWindow::Run(engine::Engine& engine) {
    Attach(engine);
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t runStart = SDL_GetPerformanceCounter();
    uint64_t last = runStart;
    int exitCode = 0;
    int framesThisRun = 0;
    quit_ = false;
    clock_.Reset();
    while (!quit_) {
        uint64_t frameStart = SDL_GetPerformanceCounter();
        PollEvents(engine);
        if (quit_) break;
        // A counted run carries on while minimised, so that it still reaches its frame count.
        if (minimised_ && options_.frames <= 0) {
            // Nothing to show: wait for the window to come back instead of spinning.
            SDL_WaitEventTimeout(nullptr, 100);
            // Restart the measurement, or the time spent minimised would be counted as game time
            // on return. The null pointer in the wait leaves the event queued for PollEvents.
            last = SDL_GetPerformanceCounter();
            clock_.Reset();
            continue;
        }
        const double measured = static_cast<double>(frameStart - last) / freq;
        last = frameStart;
        // The game always advances in whole frames of 1/60 s, one physics step each. A counted run
        // or a replay runs one per loop whatever the clock says; normal play runs as many as the
        // clock has made due (none when the loop came early) and draws the last of them.
        const int due = options_.frames > 0 || options_.fixedStep ? 1 : clock_.Advance(measured);
        // At 120 loops a second about every second loop has nothing due; the clock keeps the time,
        // so it is not lost by skipping.
        if (due == 0) {
            Pace(frameStart);
            continue;
        }
        // With 3 due, two frames run undrawn and the third goes through UpdateFrame and EndFrame
        // with the drawing in between. onFrame and framesRun_ see only the drawn one.
        for (int i = 1; i < due; ++i) engine.RunFrame(engine::kFixedDeltaTime);
        engine.UpdateFrame(engine::kFixedDeltaTime);
        if (onFrame) onFrame(engine);
        renderer_->DrawFrame(engine, drawableW_, drawableH_);
        engine.EndFrame();
        // Screenshots, here and for capturePath below, are taken before SDL_RenderPresent because
        // SDL does not promise that the drawn picture can be read after it.
        ServeCaptures();
        ++framesRun_;
        ++framesThisRun;
        totalCalls_ += renderer_->stats().renderCalls;
        bool lastFrame = options_.frames > 0 && framesThisRun >= options_.frames;
        if (lastFrame && !options_.capturePath.empty()) {
            std::string error;
            if (!ScreenshotWriter::Save(sdl_, options_.capturePath, error)) {
                engine::Log::Error(error);
                exitCode = 1;
            }
        }
        SDL_RenderPresent(sdl_);
        if (onPresented) onPresented(engine);
        float workMs =
            static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / freq * 1000.0);
        // Work time ends before Pace, so the deliberate wait is not counted in it; measured runs
        // from the start of the previous loop to the start of this one.
        renderer_->SetFrameTimes(static_cast<float>(measured * 1000.0), workMs);
        if (lastFrame) break;
        Pace(frameStart);
    }
    secondsRun_ = static_cast<double>(SDL_GetPerformanceCounter() - runStart) / freq;
    // The hook runs before the flush, so what it stores is written too.
    if (onQuit) onQuit();
    // Whatever the last frame wrote must reach the disk before the window goes.
    if (auto* store = engine.FindSystem<engine::KeyValueStore>()) store->Flush();
    // Counted runs leave the saved settings alone.
    if (!options_.settingsPath.empty() && options_.frames <= 0 && !settings_.Save(options_.settingsPath))
        engine::Log::Warning("cannot save the window size to " + options_.settingsPath);
    Detach(engine);
    return exitCode;
}

}  // namespace render
