// Draws the showcase at 1280×720 for 600 frames, unpaced, and prints frames per second and SDL
// render calls per frame; then the same with 400 more sprites scattered over it; then 1200 frames
// of level 2 played by its recorded tap list (scrolling terrain, pickups, HUD); then the menu's
// world map of 54 flags at 1920×1080, its marker walking world by world to the last one while the
// map glides after it. Needs a display: without one it runs itself again under xvfb-run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchTable.h"
#include "engine/EngineModules.h"
#include "engine/anim/AnimationModule.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/synth/SynthClipLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/input/TapList.h"
#include "game/Registration.h"
#include "render/GameWindow.h"

namespace {
constexpr int kFrames = 600;

struct Figures {
    double fps = 0;
    double overdraw = 0;  // pixels filled per frame as a multiple of the screen, mean
    double callsPerFrame = 0;
    int sprites = 0;
    int quads = 0;
};

// `level` > 0: that level with its recorded taps for `frames` frames instead of the showcase;
// `level` < 0: the menu from the boot scene, opened on its map and walked through the worlds.
bool Run(int extraSprites, Figures& out, int level = 0, int frames = kFrames, int width = 1280,
         int height = 720) {
    engine::Engine engine;
    engine.GetSystem<engine::SceneManager>();
    render::GameWindow window;
    render::GameWindow::Options o;
    o.title = "Quickhop render benchmark";
    o.width = width;
    o.height = height;
    o.sizeGiven = true;
    o.mute = true;
    o.vsync = false;
    o.unpaced = true;
    o.frames = frames;
    o.fixedStep = true;
    std::string error;
    if (!window.Open(o, error)) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    const std::string path = level > 0   ? engine::SceneManager::ScenePath(level + 1)
                             : level < 0 ? engine::SceneManager::ScenePath(0)
                                         : engine::Resources::ContentPath("scenes/showcase.json");
    auto scene = engine::SceneLoader::LoadScene(path, engine::SceneManager::BuildIndexOf(path), error);
    if (!scene) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    const char* names[] = {"carrot", "key", "bush", "flowers", "cloud"};
    for (int i = 0; i < extraSprites; ++i) {
        engine::GameObject* g = scene->CreateGameObject("Extra " + std::to_string(i));
        // A fixed scatter over the view (no randomness: every run draws the same frame).
        float x = -125.0f + static_cast<float>((i * 37) % 250),
              y = -60.0f + static_cast<float>((i * 53) % 125);
        g->transform().SetPosition({x, y, 0});
        g->transform().SetRotation(static_cast<float>((i * 29) % 360));
        auto* sr = g->AddComponent<engine::SpriteRenderer>();
        sr->sprite = engine::Resources::GetSprite(names[i % 5]);
        sr->sortingOrder = i % 7;
    }
    window.Attach(engine);
    engine::ScriptedInput taps;
    if (level > 0) {
        const std::string list =
            std::string(QUICKHOP_SOURCE_DIR) + "/tests/e2e/levels/level" + std::to_string(level) + ".taps";
        for (int f : engine::ReadTapList(list, &error)) taps.Tap(f, {40, 40});
        if (!error.empty()) {
            std::fprintf(stderr, "bench_render: %s\n", error.c_str());
            return false;
        }
        engine.GetSystem<engine::Input>().SetSource(&taps);
        engine::SceneManager::SetDeterministicLoads(true);
    }
    if (level < 0) {
        // Two taps to the map, then a world further every 80 frames (the marker walks, the map
        // glides after it).
        taps.Tap(20, {960, 540});
        taps.Tap(40, {960, 540});
        for (int i = 0; i < 9; ++i) taps.KeyTap(150 + 80 * i, engine::Key::PageDown);
        engine.GetSystem<engine::Input>().SetSource(&taps);
        engine::SceneManager::SetDeterministicLoads(true);
    }
    engine.QueueActiveScene(std::move(scene));
    double overdraw = 0;
    window.onPresented = [&](engine::Engine&) { overdraw += window.renderer().stats().overdraw; };
    if (window.Run(engine) != 0) return false;
    out.overdraw = overdraw / std::max(1, window.framesRun());
    out.fps = window.framesRun() / window.secondsRun();
    out.callsPerFrame = static_cast<double>(window.totalRenderCalls()) / window.framesRun();
    out.sprites = window.renderer().stats().sprites;
    out.quads = window.renderer().stats().quads;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "bench_render: draws through the game's renderer, unpaced (needs a display; starts itself\n"
            "under xvfb-run when there is none): the showcase at 1280x720, the showcase with 400 more\n"
            "sprites, and level 2's recorded run at 1280x720 and at 1920x1080. Prints frames per second,\n"
            "render calls per frame and the overdraw (pixels filled per frame as a multiple of the\n"
            "screen, the software rasteriser's work).\n"
            "Goal: level 2 at 1920x1080 draws at least 60 frames/s.\n");
        return 0;
    }
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QUICKHOP_BENCH_XVFB")) {
        setenv("QUICKHOP_BENCH_XVFB", "1", 1);
        std::fprintf(stderr, "bench_render: no display, running under xvfb-run\n");
        execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", argv[0],
               static_cast<char*>(nullptr));
        std::fprintf(stderr, "bench_render: needs a display or xvfb-run\n");
        return 1;
    }
    (void)argc;
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    engine::RegisterEngineComponents(registry);
    engine::RegisterAnimationModule(registry);
    engine::RegisterAudioModule(registry);
    engine::InstallSynthClipLoader();
    game::RegisterComponents(registry);
    Figures showcase, busy, level, wide, map;
    if (!Run(0, showcase) || !Run(400, busy) || !Run(0, level, 2, 1200) ||
        !Run(0, wide, 2, 1200, 1920, 1080) || !Run(0, map, -1, 1000, 1920, 1080))
        return 1;
    std::printf(
        "bench_render: showcase 1280x720, %d frames: %.0f frames/s, %.1f render calls/frame (%d sprites, %d "
        "quads)\n",
        kFrames, showcase.fps, showcase.callsPerFrame, showcase.sprites, showcase.quads);
    std::printf(
        "bench_render: showcase + 400 sprites:        %.0f frames/s, %.1f render calls/frame (%d sprites, %d "
        "quads)\n",
        busy.fps, busy.callsPerFrame, busy.sprites, busy.quads);
    std::printf(
        "bench_render: level 2 played, 1200 frames:    %.0f frames/s, %.1f render calls/frame (%d sprites, "
        "%d "
        "quads in the last)\n",
        level.fps, level.callsPerFrame, level.sprites, level.quads);
    std::printf(
        "bench_render: the menu's map of 54 flags at 1920x1080, walked through the ten worlds, 1000 frames: "
        "%.0f "
        "frames/s, %.1f render calls/frame (%d sprites, %d quads in the last)\n",
        map.fps, map.callsPerFrame, map.sprites, map.quads);
    std::printf(
        "bench_render: level 2 at 1280x720: overdraw %.2f; at 1920x1080: %.0f frames/s, overdraw %.2f\n",
        level.overdraw, wide.fps, wide.overdraw);
    bench::Row("level 2 in the window at 1920x1080",
               bench::Format("%.0f frames/s, overdraw %.2f", wide.fps, wide.overdraw), ">= 60 frames/s",
               wide.fps >= 60);
    return 0;
}
