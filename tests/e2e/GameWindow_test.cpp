// The window front end in this process, on SDL's offscreen video driver: SDL events in, engine
// input, pause and captures out.
#include "render/GameWindow.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <set>

#include <SDL.h>
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "Picture.h"
#include "engine/EngineModules.h"
#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/synth/SynthClipLoader.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/Screen.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "engine/input/InputActions.h"
#include "engine/physics/DebugDraw.h"
#include "engine/platform/Application.h"
#include "engine/platform/ScreenCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusScope.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "render/WindowSettings.h"

namespace fs = std::filesystem;
using namespace engine;

// The whole test program counts its heap allocations (tools/alloccount).

namespace {

// What the engine saw of the primary pointer and keys, frame by frame.
struct Seen {
    // One entry is appended for each probe update, so while every frame updates the probe,
    // `seen[i]` is what the engine saw in frame i, counted from 0.
    bool pressed = false, released = false;
    Vec2 position{};
    bool keyW = false, space = false;
};

// Records the input as a component sees it from inside an update, then runs the test's own hook.
// The record comes first, so nothing the hook does can change that frame's entry.
class Probe final : public Behaviour {
public:
    // Not owned: it points at the fixture's vector. Update dereferences it without a check, so
    // Open sets it before any frame runs.
    std::vector<Seen>* seen = nullptr;
    // Optional. It runs within the engine's update, where `Input::Current()` and
    // `Time::frameCount()` belong to the frame being tested. `window.onFrame`, by contrast, is
    // called after the update.
    std::function<void()> onUpdate;
    void Update() override {
        const Input& in = Input::Current();
        // Filled by position: the values must stay in the order in which Seen declares its
        // members.
        seen->push_back({in.pointerPressed(), in.pointerReleased(), in.pointerPosition(),
                         in.GetKeyDown(Key::W), in.GetKeyDown(Key::Space)});
        if (onUpdate) onUpdate();
    }
};

// A test adjusts `options`, calls Open, then drives the window with RunFrames and checks `seen`,
// the window's figures or a written picture. Paths such as `capturePath` are set before Open,
// because that is where the options are handed over.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it must be set before the window
        // is opened. The 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The process id keeps test programs that run at the same time out of each other's
        // folders. Tests within one process share the name, which works because TearDown removes
        // the folder after each.
        dir = fs::temp_directory_path() / ("quickhop_window_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The pixel positions expected below are worked out from 640 × 360. Changing the size
        // means working them out again.
        options.width = 640;
        options.height = 360;
        options.sizeGiven = true;
        options.mute = true;
        options.vsync = false;
        options.screenshotDir = (dir / "shots").string();
    }
    void TearDown() override {
        unsetenv("SDL_VIDEODRIVER");
        fs::remove_all(dir);
    }

    // Opens the window on the engine and adds the probe.
    void Open() {
        std::string error;
        ASSERT_TRUE(window.Open(options, error)) << error;
        window.Attach(engine);
        probe = engine.activeScene().CreateGameObject("probe")->AddComponent<Probe>();
        // Must happen before the first frame: the probe writes through this pointer in its very
        // first update.
        probe->seen = &seen;
    }
    // Runs `frames` frames; `at(frame)` runs after each frame's update (events pushed there
    // arrive in the next frame).
    void RunFrames(int frames, std::function<void(int)> at = {}) {
        window.SetFrameLimit(frames);
        // Local, so every call counts from 0 again, while `seen` keeps growing across calls.
        int frame = 0;
        // The callback refers to `at` and `frame`, which end with this function, so it is good for
        // this one Run. A later Run needs a callback of its own, which the next RunFrames call
        // installs before it starts.
        window.onFrame = [&](engine::Engine&) {
            // The default `at` is an empty std::function, and calling that would throw.
            if (at) at(frame);
            ++frame;
        };
        ASSERT_EQ(window.Run(engine), 0);
    }
    // SDL copies the event into its queue, so passing the address of this by-value parameter is
    // enough.
    static void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // `x` and `y` are window pixels counted from the top left, as SDL reports them. `which` tells
    // a real mouse (0 here) from the one SDL makes up for touches, SDL_TOUCH_MOUSEID.
    static SDL_Event Mouse(uint32_t type, int x, int y, uint32_t which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives finger positions as fractions of the window, 0 to 1 from the top left, not in
    // pixels.
    static SDL_Event Finger(uint32_t type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // Sets the key code alone. The zeroed rest includes `repeat`, so a key-down counts as a fresh
    // press and not as auto-repeat.
    static SDL_Event KeyEvent(uint32_t type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }
    // Window events share one SDL type; what happened, such as losing the focus, is in the inner
    // event code.
    static SDL_Event Window(uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    fs::path dir;
    render::GameWindow::Options options;
    std::vector<Seen> seen;  // written by the probe: declared before the engine
    int pauses = 0;
    engine::Engine engine;
    // Declared after the engine it is attached to, so it is destroyed first, while that engine
    // still exists.
    render::GameWindow window;
    // Null until Open has run, so hooks and subscriptions that use it are set up after Open.
    Probe* probe = nullptr;
};

TEST_F(GameWindowTest, MouseAndFirstFingerAreThePointerInPixelsFromBottomLeft) {
    Open();
    RunFrames(8, [&](int f) {
        // Pushed after the update of frame 0, the press is read in frame 1, hence `seen[1]` below.
        // The release pushed in frame 1 shows in `seen[2]`.
        if (f == 0) Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 60));
        if (f == 1) Push(Mouse(SDL_MOUSEBUTTONUP, 110, 60));
        // A touch also arrives as a made-up mouse click: only the finger counts.
        if (f == 3) {
            Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
            Push(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_TOUCH_MOUSEID));
            Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is not the pointer
        }
        if (f == 4) {
            // The second finger and the made-up mouse go up while finger 7 is still down. The
            // pointer must stay held through frame 5, until finger 7 itself is lifted and the
            // release arrives in frame 6.
            Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
            Push(Mouse(SDL_MOUSEBUTTONUP, 1, 1, SDL_TOUCH_MOUSEID));
        }
        if (f == 5) Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    });
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_TRUE(seen[1].pressed);
    EXPECT_EQ(seen[1].position, (Vec2{100, 300}));  // 360 - 60
    EXPECT_TRUE(seen[2].released);
    EXPECT_TRUE(seen[4].pressed);
    EXPECT_EQ(seen[4].position, (Vec2{320, 270}));  // (0.5, 0.25) of 640 × 360, y flipped
    EXPECT_FALSE(seen[5].released);                 // the second finger and the fake mouse went up
    EXPECT_TRUE(seen[6].released);
    int presses = 0;
    // Adds 1 for each frame with a press: frame 1 for the mouse and frame 4 for the finger. A
    // made-up click taken for the pointer in frame 4 would not raise this sum; the position check
    // on `seen[4]` is what catches it.
    for (auto& s : seen) presses += s.pressed;
    EXPECT_EQ(presses, 2);
}

TEST_F(GameWindowTest, TapKeysPressThePointerOffScreenAndEscapeAsksForPause) {
    Open();
    InputActions::Current().pausePressed.Subscribe(probe, [&] { ++pauses; });
    // Each event shows one frame after its push: W down in 1 and up in 2, Space in 3, Escape down
    // in 4 and up in 5. The remaining frames would reveal a late extra pause.
    RunFrames(8, [&](int f) {
        if (f == 0) Push(KeyEvent(SDL_KEYDOWN, SDLK_w));
        if (f == 1) Push(KeyEvent(SDL_KEYUP, SDLK_w));
        if (f == 2) Push(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
        if (f == 3) Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
        if (f == 4) Push(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
    });
    EXPECT_TRUE(seen[1].pressed);
    EXPECT_TRUE(seen[1].keyW);
    EXPECT_EQ(seen[1].position, InputActions::kKeyTapPosition);
    // Letting go of the tap key also lets go of the pointer it pressed.
    EXPECT_TRUE(seen[2].released);
    EXPECT_TRUE(seen[3].space);
    EXPECT_FALSE(seen[3].pressed);  // Space is the screenshot key, not a tap
    // Escape is held for a frame and then released, yet must ask for one pause: neither the
    // holding nor the key-up may count again.
    EXPECT_EQ(pauses, 1);
}

TEST_F(GameWindowTest, FocusLossPausesAndReleasesWhatWasHeld) {
    Open();
    std::vector<bool> paused;
    RunFrames(6, [&](int f) {
        // Sampled after the update. The focus loss pushed in frame 1 therefore shows from frame 2,
        // and the gain pushed in frame 3 from frame 4, which gives the pattern false, false, true,
        // true, false, false.
        paused.push_back(Application::isPaused());
        // No button-up is ever pushed, so the release expected in `seen[2]` can come from nothing
        // but the loss of focus.
        if (f == 0) Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
        if (f == 1) Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
        if (f == 3) Push(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
    });
    EXPECT_EQ(paused, (std::vector<bool>{false, false, true, true, false, false}));
    EXPECT_TRUE(seen[2].released);  // the held pointer was let go when the focus went
}

TEST_F(GameWindowTest, CapturesLandInTheScreenshotFolderOnly) {
    Open();
    // Two requests that name places outside the folder, an absolute path and one that climbs with
    // `..`, made in separate frames. Both must keep just their file name and land in `shots`.
    probe->onUpdate = [] {
        if (Time::frameCount() == 2)
            ScreenCapture::CaptureScreenshot((fs::temp_directory_path() / "elsewhere" / "shot.png").string());
        if (Time::frameCount() == 3) ScreenCapture::CaptureScreenshot("../../climb.png");
    };
    RunFrames(4);
    fs::path shot = dir / "shots" / "shot.png";
    ASSERT_TRUE(fs::exists(shot));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "elsewhere" / "shot.png"));
    EXPECT_TRUE(fs::exists(dir / "shots" / "climb.png"));
    Picture pic(shot.string());
    ASSERT_TRUE(pic.ok());
    EXPECT_EQ(pic.width(), 640);
    EXPECT_EQ(pic.height(), 360);
}

TEST_F(GameWindowTest, ResizeSetsTheScreenAndClosingSavesTheSize) {
    // Gives the window a file to save its size in when it closes; it lies in the test's own folder
    // and goes with it.
    options.settingsPath = (dir / "window.json").string();
    Open();
    Application::SetTargetFrameRate(30);
    std::vector<int> widths;
    // With no frame limit the loop ends on the quit event pushed below, so this test calls Run
    // itself instead of RunFrames.
    window.SetFrameLimit(0);  // until the window is closed
    int frame = 0;
    int wholeFrames = 0;
    window.onFrame = [&](engine::Engine& e) {
        // Normal play (not counted, not a replay) at 30 drawn frames a second still runs game
        // frames of exactly 1/60 s, each with its physics step.
        wholeFrames += e.deltaTime() == engine::kFixedDeltaTime && e.fixedTime() == e.time();
        widths.push_back(Screen::width());
        // The frame in which the new width arrives is left open: the checks look at the first and
        // the last recorded width.
        if (frame == 1) SDL_SetWindowSize(window.sdlWindow(), 800, 450);
        // Pushed after the update of frame 9 and handled before another update, so the callback
        // runs for frames 0 to 9, ten times.
        if (frame == 9) Push(SDL_Event{SDL_QUIT});
        ++frame;
    };
    uint64_t start = SDL_GetTicks64();
    ASSERT_EQ(window.Run(engine), 0);
    double seconds = static_cast<double>(SDL_GetTicks64() - start) / 1000.0;
    ASSERT_EQ(widths.size(), 10u);  // the frame after the close request never runs
    EXPECT_EQ(widths[0], 640);
    EXPECT_EQ(widths.back(), 800);
    // Ten frames have nine gaps between them: 9 / 30 = 0.3 s, less 0.02 s of tolerance. There is
    // no upper limit, so a slow machine cannot fail this.
    EXPECT_GE(seconds, 9 / 30.0 - 0.02) << "paced to the target frame rate";
    EXPECT_EQ(wholeFrames, 10);
    render::WindowSettings saved;
    ASSERT_TRUE(saved.Load(options.settingsPath));
    // The size after the resize, not the 640 × 360 the window was opened with.
    EXPECT_EQ(saved.width, 800);
    EXPECT_EQ(saved.height, 450);
}

TEST_F(GameWindowTest, F3ShowsFrameStatsAndDebugLines) {
    fs::path png = dir / "overlay.png";
    options.capturePath = png.string();
    Open();
    GameObject* cam = engine.activeScene().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    // Issued again in every update, so the line is there in whichever frame the picture shows. It
    // spans far more than the view's width and so crosses the column tested below.
    probe->onUpdate = [] { DebugDraw::Line({-100, -1}, {100, -1}, {1, 0, 0, 1}); };
    RunFrames(3, [&](int f) {
        // Arrives in frame 1, so the overlay is already on in frame 2, the last one. The key is
        // never released, which must not matter.
        if (f == 0) Push(KeyEvent(SDL_KEYDOWN, SDLK_F3));
    });
    Picture pic(png.string());
    ASSERT_TRUE(pic.ok());
    // Orthographic size 5 on 360 pixels: world y -1 is 36 pixels below the centre.
    EXPECT_EQ(pic.At(320, 180 + 36).Rgb(), 0xFF0000u);
    // A point 80 pixels above the centre, clear of both the line and the panel, still has the
    // plain background.
    EXPECT_EQ(pic.At(320, 100).Rgb(), 0x0000FFu);
    // The stats panel (dark, with light text) in the top-left corner.
    std::set<uint32_t> colours = pic.Colours(8, 8, 200, 30);
    // A bare panel would give one or two colours; the many shades come from the edges of the text.
    EXPECT_GT(colours.size(), 8u);
    // Not one pixel of pure background blue may be left in the sampled area, so the panel covers
    // all of it.
    EXPECT_EQ(colours.count(0x0000FFu), 0u);
}

TEST_F(GameWindowTest, AHugeTiledAreaDrawsOnlyTheTilesOnScreen) {
    // Far more tiles than one sprite may draw, its left edge at the screen's centre: only the
    // few tiles on screen are drawn, mirrored or not.
    RegisterEngineComponents(TypeRegistry::Global());
    const Sprite* dirt = Resources::GetSprite("dirt_tile");
    ASSERT_TRUE(dirt);
    fs::path png = dir / "tiles.png";
    options.capturePath = png.string();
    Open();
    GameObject* cam = engine.activeScene().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
    // The view is twice this value high, so four tiles fit from top to bottom and each is 360 / 4
    // = 90 pixels high.
    camera->orthographicSize = dirt->size.y * 2;
    auto* earth = engine.activeScene().CreateGameObject("Earth")->AddComponent<SpriteRenderer>();
    earth->sprite = dirt;
    earth->drawMode = SpriteRenderer::DrawMode::Tiled;
    // 1000 × 50 = 50,000 tiles. The right half of the screen, 320 pixels wide, shows about four
    // columns by four rows of square 90-pixel tiles.
    earth->size = {dirt->size.x * 1000, dirt->size.y * 50};
    // The position is the middle of the area. Moving it right by half the width puts the left edge
    // at x = 0, the centre of the screen.
    earth->transform().SetPosition({earth->size.x * 0.5f, 0, 0});
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "mirrored" : "upright");
        earth->flipX = flip;
        // Removes the picture of the previous pass; otherwise a run that wrote none would be
        // judged by the old one.
        fs::remove(png);
        RunFrames(2);
        EXPECT_GT(window.renderer().stats().quads, 0);
        // A loose limit, well above the sixteen or so tiles in view and far below the 50,000 of
        // the whole area.
        EXPECT_LT(window.renderer().stats().quads, 60);
        Picture pic(png.string());
        ASSERT_TRUE(pic.ok());
        // Column 100 lies left of the area's edge at 320 and column 540 right of it. The same
        // holds mirrored: flipping turns the tiles but must not move the area.
        EXPECT_EQ(pic.At(100, 180).Rgb(), 0x0000FFu);
        EXPECT_NE(pic.At(540, 180).Rgb(), 0x0000FFu);
    }
}

TEST_F(GameWindowTest, NothingIsDrawnUnderAScreenFillingOpaquePicture) {
    // The software rasteriser pays for every pixel: under an opaque picture that fills the
    // screen neither the background colour nor the pictures behind it are drawn. A translucent
    // one hides nothing.
    RegisterEngineComponents(TypeRegistry::Global());
    const Sprite* dirt = Resources::GetSprite("dirt_tile");
    const Sprite* carrot = Resources::GetSprite("carrot");
    ASSERT_TRUE(dirt && carrot);
    fs::path png = dir / "cover.png";
    options.capturePath = png.string();
    Open();
    GameObject* cam = engine.activeScene().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    Camera* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = {0, 0, 1, 1};
    // The view is 100 units high and about 178 wide (100 × 640 / 360), so the cover, 360 units
    // square, reaches past every edge.
    camera->orthographicSize = 50;
    // Puts a sprite at the origin, where the camera looks, so `order` alone decides which of the
    // overlapping pictures is in front.
    auto place = [&](const char* name, const Sprite* sprite, int order, float scale) {
        auto* sr = engine.activeScene().CreateGameObject(name)->AddComponent<SpriteRenderer>();
        sr->sprite = sprite;
        sr->sortingOrder = order;
        sr->transform().SetLocalScale({scale, scale, 1});
        return sr;
    };
    place("behind", carrot, -1, 1);
    SpriteRenderer* cover = place("cover", dirt, 0, 20);  // 360 units square: the whole view
    place("front", carrot, 1, 1);
    struct Case {
        const char* what;
        float alpha;
        int quads;        // drawn: the cover and the carrot in front, or all three
        double overdraw;  // the cover once, plus the background colour when it shows through
        bool backgroundShows;
    };
    const Case cases[] = {{"opaque", 1.0f, 2, 1.0, false}, {"translucent", 0.5f, 3, 2.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same cover object serves both cases. Its alpha is all that changes between them, so
        // any difference in the figures comes from that.
        cover->color.a = c.alpha;
        fs::remove(png);
        RunFrames(2);
        EXPECT_EQ(window.renderer().stats().quads, c.quads);
        // The tolerance leaves room for the carrots, which the expected figures do not include.
        EXPECT_NEAR(window.renderer().stats().overdraw, c.overdraw, 0.1);
        Picture pic(png.string());
        ASSERT_TRUE(pic.ok());
        // The corner is far from the carrots in the middle, so its colour comes from the cover
        // and, if it shows through, the background.
        const Pixel corner = pic.At(5, 5);
        // At alpha 0.5 the blue background alone adds about 0.5 × 255 = 127 to the blue channel,
        // above the limit of 100. With the opaque cover the condition must be false.
        EXPECT_EQ(corner.b > 100 && corner.r < 150, c.backgroundShows) << std::hex << corner.Rgb();
    }
}

TEST_F(GameWindowTest, SteadyFramesOfTheShowcaseDoNotAllocate) {
    // The scene file uses components of the animation and audio modules too, so these are
    // registered, and the clip loader installed, before the scene is loaded.
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterEngineComponents(registry);
    RegisterAnimationModule(registry);
    RegisterAudioModule(registry);
    InstallSynthClipLoader();
    options.width = 1280;
    options.height = 720;
    Open();
    std::string error;
    auto scene = SceneLoader::LoadScene(Resources::ContentPath("scenes/showcase.json"), -1, error);
    ASSERT_TRUE(scene) << error;
    // Hands over ownership: `scene` is empty afterwards.
    engine.QueueActiveScene(std::move(scene));
    RunFrames(90);  // rasterise, fill caches, grow buffers
    // Counting is started and paused at once, so that the set-up inside RunFrames, such as storing
    // the callback, is left out.
    alloccount::Start();
    alloccount::Pause();
    // Counting resumes in the callback of frame 1 and pauses in that of frame 61, the last.
    // Between them lie 60 whole intervals, each holding the rest of one frame and the update of
    // the next.
    RunFrames(62, [&](int f) {
        // frames 1..60, measured from one update to the next
        if (f >= 1 && f < 61)
            alloccount::Resume();
        else
            alloccount::Pause();
    });
    EXPECT_EQ(alloccount::Stop(), 0) << "heap allocations in 60 steady frames";
}

}  // namespace

TEST_F(GameWindowTest, PadButtonsTheStickAndTheWheelArriveAsKeysAndScroll) {
    Open();
    std::vector<std::string> got;
    // Within a frame the entries follow the order of these checks: keys as listed, then the wheel,
    // then the tap. That is why "tap" comes right after the PadA key in the expected list,
    // although both belong to frame 1.
    probe->onUpdate = [&] {
        const Input& in = Input::Current();
        for (Key k : {Key::PadA, Key::PadB, Key::PadLeft, Key::PadDown, Key::PadLeftShoulder, Key::Escape,
                      Key::Tab, Key::PageDown})
            if (in.GetKeyDown(k)) got.push_back("key " + std::to_string(static_cast<int>(k)));
        // The delta must last a single frame: one wheel event has to give one entry, not one for
        // each remaining frame.
        if (in.scrollDelta().y != 0)
            got.push_back("wheel " + std::to_string(static_cast<int>(in.scrollDelta().y)));
        if (in.pointerPressed()) got.push_back("tap");
    };
    auto pad = [](uint32_t type, uint8_t button) {
        SDL_Event e{};
        e.type = type;
        e.cbutton.button = button;
        return e;
    };
    // SDL axis values run from -32768 to 32767, and a positive value on the vertical axis means
    // down.
    auto stick = [](uint8_t axis, int16_t value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        return e;
    };
    RunFrames(14, [&](int f) {
        if (f == 0) Push(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A));
        if (f == 1) Push(pad(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A));
        if (f == 2) Push(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B));
        if (f == 3) Push(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
        if (f == 4) Push(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER));
        if (f == 5) Push(pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START));
        if (f == 6) Push(stick(SDL_CONTROLLER_AXIS_LEFTY, 30000));  // pushed down past half way
        // 14000 / 32767 is about 0.43, below the half needed to press but above the third needed
        // to hold. The key stays down, so no second PadDown may appear until the stick has gone
        // back to 0 and is pushed again.
        if (f == 7) Push(stick(SDL_CONTROLLER_AXIS_LEFTY, 14000));  // still past a third: held
        if (f == 8) Push(stick(SDL_CONTROLLER_AXIS_LEFTY, 0));
        if (f == 9) Push(stick(SDL_CONTROLLER_AXIS_LEFTY, 30000));  // a second push
        if (f == 10) {
            SDL_Event w{};
            w.type = SDL_MOUSEWHEEL;
            w.wheel.y = -2;
            Push(w);
        }
        if (f == 11) Push(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
        if (f == 12) Push(KeyEvent(SDL_KEYDOWN, SDLK_PAGEDOWN));
    });
    auto key = [](Key k) { return "key " + std::to_string(static_cast<int>(k)); };
    // Start arrives as Escape, and PadA is the one button here that also taps the pointer.
    EXPECT_EQ(got,
              (std::vector<std::string>{key(Key::PadA), "tap", key(Key::PadB), key(Key::PadLeft),
                                        key(Key::PadLeftShoulder), key(Key::Escape), key(Key::PadDown),
                                        key(Key::PadDown), "wheel -2", key(Key::Tab), key(Key::PageDown)}));
}

// The focus highlight is drawn around the focused button, and a mask cuts what lies below it.
TEST_F(GameWindowTest, TheFocusHighlightAndClippingAreDrawn) {
    fs::path png = dir / "focus.png";
    options.capturePath = png.string();
    Open();
    GameObject* cam = engine.activeScene().CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject* canvas = engine.activeScene().CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    engine.activeScene().CreateGameObject("EventSystem")->AddComponent<EventSystem>();
    // Makes a coloured rectangle whose `r` is measured from the parent's bottom left corner.
    auto box = [&](const char* name, GameObject* parent, Rect r, Color c) {
        GameObject* go = engine.activeScene().CreateGameObject(name, &parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        // With anchors and pivot all at the corner, the position is the bottom left and
        // `sizeDelta` is the plain size. A canvas height y is then picture row 360 − y.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        go->AddComponent<Image>()->color = c;
        return go;
    };
    // Transparent and as large as the screen: it groups the buttons under one FocusScope and adds
    // no colour to the picture.
    GameObject* panel = box("Panel", canvas, {0, 0, 640, 360}, {0, 0, 0, 0});
    panel->AddComponent<FocusScope>();
    box("First", panel, {40, 200, 120, 60}, {0, 0, 1, 1})->AddComponent<Button>()->transition =
        Button::Transition::None;
    // Covers x 240 to 360 and y 200 to 260. With Transition::None the button does not tint its
    // image when focused, so its middle can be compared with exact blue.
    box("Second", panel, {240, 200, 120, 60}, {0, 0, 1, 1})->AddComponent<Button>()->transition =
        Button::Transition::None;
    GameObject* view = box("View", panel, {400, 40, 200, 100}, {0, 0, 0, 0});
    view->AddComponent<RectMask2D>();
    // Placed relative to the view at (400, 40), so it covers x 300 to 700 and y 60 to 120, while
    // the view ends at 400 and 600.
    box("Wide", view, {-100, 20, 400, 60}, {0, 1, 0, 1});  // reaches out of the view on both sides
    RunFrames(4, [&](int f) {
        // A single Tab has to leave the focus on Second, not on First.
        if (f == 0) Push(KeyEvent(SDL_KEYDOWN, SDLK_TAB));
        if (f == 1) Push(KeyEvent(SDL_KEYUP, SDLK_TAB));
    });
    Picture pic(png.string());
    ASSERT_TRUE(pic.ok());
    // The second button (picture rows count from the top: 360 − 230 = 130) has the frame around it.
    EXPECT_EQ(pic.At(300, 130).Rgb(), 0x0000FFu);
    const uint32_t highlight = 0xFFDE4Du;  // EventSystem's default focus colour
    // Compares red, green and blue one by one and allows each to differ by up to 12 of 255, so
    // slight blending of the highlight does not fail the test.
    auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(static_cast<int>((a >> s) & 255) - static_cast<int>((b >> s) & 255)) > 12)
                return false;
        return true;
    };
    // Height 266 is 6 above the button's top edge at 260, which is picture row 94. The next check
    // lies 5 to the right of its right edge at 360.
    EXPECT_TRUE(near(pic.At(300, 360 - 266).Rgb(), highlight)) << std::hex << pic.At(300, 360 - 266).Rgb();
    EXPECT_TRUE(near(pic.At(365, 130).Rgb(), highlight)) << std::hex << pic.At(365, 130).Rgb();
    EXPECT_EQ(pic.At(100, 360 - 266).Rgb(), 0x000000u);  // no frame round the first
    // The wide bar shows only inside its view.
    EXPECT_EQ(pic.At(500, 360 - 90).Rgb(), 0x00FF00u);
    // Columns 380 and 620 lie within the bar (300 to 700) but outside the view (400 to 600), so
    // only the mask can keep them black.
    EXPECT_EQ(pic.At(380, 360 - 90).Rgb(), 0x000000u);
    EXPECT_EQ(pic.At(620, 360 - 90).Rgb(), 0x000000u);
}
