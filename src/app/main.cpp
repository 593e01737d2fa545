// The quickhop executable: reads the command line, then either opens the game's window or runs
// headless. Everything else happens in the engine, the game and the front end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/EngineModules.h"
#include "engine/core/ContentLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/TapList.h"
#include "engine/platform/Application.h"
#include "engine/platform/Paths.h"
#include "engine/platform/RunStore.h"
#include "game/Registration.h"
#include "game/level/BestRun.h"
#include "game/level/LevelRules.h"
#include "game/level/RunRecorder.h"
#include "game/level/TapReplay.h"
#include "game/services/SavingScript.h"
#include "render/GameWindow.h"

namespace {
namespace fs = std::filesystem;

struct Options {
    int level = 0;
    std::string scene;
    std::string dataDir;
    bool fullscreen = false;
    std::string size;
    bool mute = false;
    std::string screenshotDir;
    bool headless = false;
    int frames = -1;  // not given
    std::string capture;
    std::string taps;
    std::string replayRun;               // "best"
    std::vector<std::string> exportRun;  // level, file
    std::string content;
    std::string input;
    bool reportStart = false;
    bool verbose = false;
    int quitAtScene = -1;  // not given
};

// Seconds on the system's monotonic clock: the startup report's milestones, which a benchmark
// started before this process can set against its own reading of the same clock.
double MonotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool ParseSize(const std::string& text, int& w, int& h) {
    unsigned a = 0, b = 0;
    char x = 0, rest = 0;
    if (std::sscanf(text.c_str(), "%u%c%u%c", &a, &x, &b, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 160 || b < 120 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// Every component type content may name, engine first.
void RegisterTypes(engine::TypeRegistry& registry) {
    engine::RegisterEngineComponents(registry);
    game::RegisterComponents(registry);
}

// A scene given on the command line: a file as given, a path inside content/, or a scene name.
// Only the error-code forms of the checks: a name the system refuses (too long) counts as absent,
// and the scene reader then names the file.
std::string ResolveScene(const std::string& scene) {
    std::error_code ec;
    if (fs::exists(scene, ec)) return scene;
    if (fs::exists(engine::Resources::ContentPath(scene), ec)) return engine::Resources::ContentPath(scene);
    std::string named = engine::Resources::ContentPath("scenes/" + scene + ".json");
    return fs::exists(named, ec) ? named : scene;
}

// The scene file a run starts in: --scene, else --level's build entry, else the boot scene, else
// (a content tree without a build list) the showcase. Empty, with `error` set, when there is none.
std::string StartScene(const Options& o, std::string& error) {
    if (!o.scene.empty()) return ResolveScene(o.scene);
    // The build list is read through the scene manager, which lives in an engine.
    engine::Engine probe;
    probe.GetSystem<engine::SceneManager>();
    if (o.level > 0) {
        std::string path = engine::SceneManager::ScenePath(game::LevelRules::BuildIndexOf(o.level));
        if (path.empty())
            error = "level " + std::to_string(o.level) + " is not in the build list (content/build.json)";
        return path;
    }
    std::string boot = engine::SceneManager::ScenePath(0);
    return boot.empty() ? engine::Resources::ContentPath("scenes/showcase.json") : boot;
}

// "levels 1-3" (the build list's levels), for --help.
std::string BuiltLevels() {
    engine::Engine probe;
    probe.GetSystem<engine::SceneManager>();
    const int count =
        engine::SceneManager::sceneCountInBuildSettings() - game::LevelRules::kFirstLevelBuildIndex;
    if (count <= 0) return "none yet";
    if (count == 1) return "level 1";
    return "levels 1-" + std::to_string(std::min(count, game::LevelRules::kLevelCount));
}

// The debug log goes to the data folder; the terminal shows only errors, the lines a player has to
// act on (a store that cannot be saved, content that does not load), unless --verbose.
void SetUpLog(const Options& o, const std::string& dataDir) {
    engine::Log::SetConsoleLevel(o.verbose ? engine::Log::Level::Info : engine::Log::Level::Error);
    engine::Paths::SetDataDirectory(dataDir);
    const std::string file = engine::Paths::DataFile("quickhop.log");
    if (!file.empty()) engine::Log::SetFile(file, true);
}

// Frames a headless replay runs at most when --frames does not say: ten minutes of play.
constexpr int kReplayFrames = 36000;

// The best run of `level` kept in the data folder's store. A folder without a store is left as it
// is (nothing is created for a look-up).
bool ReadBestRun(const std::string& dataDir, int level, game::BestRun& run, std::string& error) {
    const std::string path = (fs::path(dataDir) / "store.sqlite3").string();
    std::error_code ec;
    std::string why;
    if (fs::exists(path, ec)) {
        engine::RunStore store(path);
        if (game::BestRun::Load(store, level, run, why)) return true;
    }
    error = why.empty()
                ? "level " + std::to_string(level) + " has no best run stored in " + dataDir
                : "the best run of level " + std::to_string(level) + " in " + path + " was refused: " + why;
    return false;
}

// A recorded run played without a window, from fresh progress that nothing saves: the run's
// result is the same on every machine and the player's progress is left alone. Exit 0 when the
// rabbit reaches the portal (for a stored best: in its stored time), 1 when it dies or the frames
// run out first.
int ReplayHeadless(const Options& o, const game::TapReplay& script, int storedTime) {
    RegisterTypes(engine::TypeRegistry::Global());
    engine::Engine engine;
    engine.GetSystem<engine::SceneManager>();
    engine::SceneManager::SetDeterministicLoads(true);
    game::TapReplay replay = script;
    replay.Attach(engine);
    if (!engine::SceneManager::LoadScene(game::LevelRules::BuildIndexOf(o.level))) {
        std::fprintf(stderr, "quickhop: %s\n", engine::SceneManager::lastError().c_str());
        return 2;
    }
    const game::TapReplay::Outcome out = replay.Play(engine, o.frames > 0 ? o.frames : kReplayFrames);
    const char* end = out.portal ? "portal reached" : out.dead ? "the rabbit died" : "no portal";
    std::printf("level %d: %s at frame %d (%.2f s of play), %d keys, %d carrots\n", o.level, end, out.frame,
                out.frame / 60.0, out.keys, out.carrots);
    const auto* clock = engine::FindObjectOfType<game::RunRecorder>();
    const int time = clock && clock->finished() ? clock->runFrames() : 0;
    if (time > 0) std::printf("time %s s (%d frames)\n", game::BestRun::FormatTime(time).c_str(), time);
    if (storedTime > 0 && out.portal && time != storedTime) {
        std::printf("the stored best is %s s (%d frames): the run did not replay as stored\n",
                    game::BestRun::FormatTime(storedTime).c_str(), storedTime);
        return 1;
    }
    return out.portal ? 0 : 1;
}

// --export-run N FILE: the stored best run of level N as a tap list file that --taps plays.
int ExportRun(const Options& o, const std::string& dataDir) {
    int level = 0;
    try {
        size_t used = 0;
        level = std::stoi(o.exportRun[0], &used);
        if (used != o.exportRun[0].size()) level = 0;
    } catch (const std::exception&) {
        level = 0;
    }
    if (level < 1 || level > game::LevelRules::kLevelCount) {
        std::fprintf(stderr, "quickhop: --export-run wants a level number 1-%d, got '%s'\n",
                     game::LevelRules::kLevelCount, o.exportRun[0].c_str());
        return 2;
    }
    game::BestRun run;
    std::string error;
    if (!ReadBestRun(dataDir, level, run, error)) {
        std::fprintf(stderr, "quickhop: %s\n", error.c_str());
        return 1;
    }
    // Written beside and renamed over, so a failed write never leaves half a file under the name.
    const std::string& file = o.exportRun[1];
    const std::string part = file + ".part";
    FILE* out = std::fopen(part.c_str(), "wb");
    const std::string text = run.TapListText();
    bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out) ok = std::fclose(out) == 0 && ok;
    std::error_code ec;
    if (ok) fs::rename(part, file, ec);
    if (!ok || ec) {
        fs::remove(part, ec);
        std::fprintf(stderr, "quickhop: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("level %d: best run of %s s written to %s\n", level,
                game::BestRun::FormatTime(run.frames).c_str(), file.c_str());
    return 0;
}

int RunHeadless(const Options& o, const std::string& scene, const std::string& dataDir) {
    engine::HeadlessOptions h;
    h.scenePath = scene;
    h.frames = o.frames >= 0 ? o.frames : 60;
    h.dataDir = dataDir;
    h.registerTypes = RegisterTypes;
    engine::HeadlessResult result = engine::RunHeadless(h);
    if (!result.error.empty()) std::fprintf(stderr, "%s\n", result.error.c_str());
    return result.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    const double mainEntered = MonotonicSeconds();
    Options o;
    CLI::App app{"Quickhop: a one-finger platform game"};
    app.add_option("--level", o.level, "start level N directly (this build has " + BuiltLevels() + ")")
        ->check(CLI::Range(1, game::LevelRules::kLevelCount));
    app.add_option("--scene", o.scene, "start in this scene file (or a scene name in content/scenes)");
    app.add_option("--data-dir", o.dataDir, "folder for progress, settings and screenshots");
    app.add_flag("--fullscreen", o.fullscreen, "start in fullscreen (F11 toggles)");
    app.add_option("--size", o.size, "window size in points, e.g. 1280x720");
    app.add_flag("--mute", o.mute, "no sound output");
    app.add_option("--screenshot-dir", o.screenshotDir,
                   "folder for screenshots (default: <data-dir>/screenshots)");
    app.add_flag("--headless", o.headless, "run without a window");
    app.add_option("--frames", o.frames, "run this many frames of 1/60 s, then exit");
    app.add_option("--capture", o.capture, "with --frames: write the last frame to this PNG file");
    app.add_option("--taps", o.taps,
                   "replay a recorded tap list (frame numbers, one per line) instead of the player's taps; "
                   "with --headless and --level: exit 0 at the portal, 1 without");
    app.add_option("--replay", o.replayRun,
                   "with --level N: 'best' plays the level's stored best run (in the window, or checked with "
                   "--headless: exit 0 when it reaches the portal in its stored time)")
        ->check(CLI::IsMember({"best"}));
    app.add_option("--export-run", o.exportRun,
                   "write the stored best run of level N to FILE as a tap list (--taps plays it)")
        ->expected(2)
        ->type_name("N FILE");
    app.add_option("--content", o.content,
                   "the game's content folder (default: ../share/quickhop beside the program, or the "
                   "source tree's content/ for a build)")
        ->check(CLI::ExistingDirectory);
    app.set_version_flag("--version", "quickhop " + std::string(engine::Application::version()));
    app.add_option("--input", o.input,
                   "play a scripted input file (taps, drags, keys, pad buttons, the wheel; see "
                   "engine/input/InputScript.h) instead of the player's input");
    app.add_flag("--report-start", o.reportStart,
                 "print when the start screen's first frame is shown (monotonic clock, seconds), then exit");
    app.add_flag("--verbose", o.verbose,
                 "print the whole debug log here too (it always goes to quickhop.log in the data folder)");
    app.add_option("--quit-at-scene", o.quitAtScene,
                   "quit once the first frame of build-list scene N is on screen, printing when that was "
                   "(steady clock, microseconds; for start-up timing)")
        ->check(CLI::NonNegativeNumber);
    app.get_option("--level")->excludes("--scene");
    app.get_option("--input")->excludes("--taps");
    app.get_option("--replay")->excludes("--taps")->excludes("--input");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version print and succeed; every other command-line fault exits with 2.
        int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }
    if (app.count("--frames") && o.frames < 0) {
        std::fputs("--frames must not be negative\n", stderr);
        return 2;
    }
    if (!o.capture.empty() && (o.frames <= 0 || o.headless)) {
        std::fputs("quickhop: --capture needs --frames and a window (not --headless)\n", stderr);
        return 2;
    }

    if (!o.taps.empty() && o.headless && o.level <= 0) {
        std::fputs("quickhop: --headless --taps replays a level: give --level N\n", stderr);
        return 2;
    }
    if (!o.replayRun.empty() && o.level <= 0) {
        std::fputs("quickhop: --replay best plays a level's best run: give --level N\n", stderr);
        return 2;
    }
    engine::InputScript script;
    if (!o.input.empty()) {
        std::string scriptError;
        if (!script.Read(o.input, scriptError)) {
            std::fprintf(stderr, "quickhop: %s\n", scriptError.c_str());
            return 2;
        }
        if (o.headless) {
            std::fputs("quickhop: --input plays in the window\n", stderr);
            return 2;
        }
    }
    game::TapReplay replay;
    int storedTime = 0;
    if (!o.taps.empty()) {
        std::string tapError;
        std::vector<int> taps;
        std::vector<engine::TapListKey> keys;
        if (!engine::ReadTapList(o.taps, taps, keys, &tapError)) {
            std::fprintf(stderr, "quickhop: %s\n", tapError.c_str());
            return 2;
        }
        replay = game::TapReplay(taps, keys);
    }
    const std::string dataDir = o.dataDir.empty() ? engine::Paths::DefaultDataDirectory() : o.dataDir;
    if (!o.exportRun.empty()) return ExportRun(o, dataDir);
    if (!o.replayRun.empty()) {
        game::BestRun run;
        std::string runError;
        if (!ReadBestRun(dataDir, o.level, run, runError)) {
            std::fprintf(stderr, "quickhop: %s\n", runError.c_str());
            return 2;
        }
        replay = game::TapReplay(run);
        storedTime = run.frames;
    }
    const bool replaying = !o.taps.empty() || !o.replayRun.empty();

    if (!o.content.empty()) {
        fs::path root = fs::absolute(o.content).lexically_normal();
        if (!root.has_filename()) root = root.parent_path();
        engine::Resources::SetContentRoot(root.string());
    } else if (engine::Resources::ContentRoot().empty()) {
        std::fprintf(stderr, "quickhop: %s; pass --content DIR\n",
                     engine::ContentLocator::ForThisProgram().error.c_str());
        return 2;
    }
    if (replaying && o.headless) {
        // Fresh progress in memory only (no data folder is set), and a terminal that shows only
        // what goes wrong: the run's lines are the answer.
        engine::Log::SetConsoleLevel(o.verbose ? engine::Log::Level::Info : engine::Log::Level::Error);
        return ReplayHeadless(o, replay, storedTime);
    }

    // The store's development screenshot key works only when a folder was asked for.
    if (!o.screenshotDir.empty()) game::SavingScript::SetScreenshotDirectory(o.screenshotDir);
    SetUpLog(o, dataDir);
    std::string error;
    std::string scene = StartScene(o, error);
    if (scene.empty()) {
        std::fprintf(stderr, "quickhop: %s\n", error.c_str());
        return 2;
    }
    if (o.headless) return RunHeadless(o, scene, dataDir);

    render::GameWindow::Options w;
    if (!o.size.empty()) {
        if (!ParseSize(o.size, w.width, w.height)) {
            std::fprintf(stderr, "quickhop: --size wants WIDTHxHEIGHT, e.g. 1280x720 (got '%s')\n",
                         o.size.c_str());
            return 2;
        }
        w.sizeGiven = true;
    }
    w.fullscreen = o.fullscreen;
    w.mute = o.mute;
    w.frames = std::max(o.frames, 0);  // 0: until the window closes
    w.vsync = o.frames <= 0;           // a counted run (tests, captures) draws as fast as it can
    w.capturePath = o.capture;
    w.fixedStep = replaying || !o.input.empty();
    w.pauseOnFocusLoss = !w.fixedStep;
    if (!dataDir.empty()) w.settingsPath = (fs::path(dataDir) / "window.json").string();
    if (!o.screenshotDir.empty())
        w.screenshotDir = o.screenshotDir;
    else if (!dataDir.empty())
        w.screenshotDir = (fs::path(dataDir) / "screenshots").string();

    RegisterTypes(engine::TypeRegistry::Global());
    // A start scene that does not read ends the run with its one line before any window opens.
    std::unique_ptr<engine::SceneData> startData = engine::SceneLoader::ReadScene(scene, error);
    if (!startData) {
        std::fprintf(stderr, "quickhop: %s\n", error.c_str());
        return 2;
    }
    engine::Engine engine;
    engine.GetSystem<engine::SceneManager>();
    render::GameWindow window;
    if (!window.Open(w, error)) {
        std::fprintf(stderr, "quickhop: %s; run with --headless, or under xvfb-run\n", error.c_str());
        return 1;
    }
    window.Attach(engine);
    const double windowOpen = MonotonicSeconds();
    if (o.reportStart) {
        // The menu scene's first frame: its start screen (or its map, coming back from a level).
        window.onPresented = [&, menuSeen = false, bootSeen = 0.0](engine::Engine& e) mutable {
            const int index = e.activeScene().buildIndex();
            if (index == 0 && bootSeen == 0.0) bootSeen = MonotonicSeconds();
            if (index != 1 || menuSeen) return;
            menuSeen = true;
            std::printf("startup: main %.6f window %.6f boot-frame %.6f menu-frame %.6f\n", mainEntered,
                        windowOpen, bootSeen, MonotonicSeconds());
            std::fflush(stdout);
            window.RequestQuit();
        };
    }
    if (o.quitAtScene >= 0) {
        window.onPresented = [&window, scene = o.quitAtScene](engine::Engine& e) {
            if (e.activeScene().buildIndex() != scene) return;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf(
                "scene %d first drawn at %lld us\n", scene,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            std::fflush(stdout);
            window.RequestQuit();
        };
    }
    // A replay taps where the recording did: low on the left, clear of the interface's buttons, and on
    // the game-over panel's Continue while that is up. A run played from a file or the store is not
    // the player's own: it never becomes their best.
    if (replaying) {
        replay.Attach(engine);
        engine::SceneManager::SetDeterministicLoads(true);
        game::RunRecorder::SetSavesRuns(false);
    }
    if (!o.input.empty()) {
        engine.GetSystem<engine::Input>().SetSource(&script);
        engine::SceneManager::SetDeterministicLoads(true);
    }
    std::unique_ptr<engine::Scene> start =
        engine::SceneLoader::BuildScene(*startData, engine::SceneManager::BuildIndexOf(scene), error);
    if (!start) {
        std::fprintf(stderr, "quickhop: %s\n", error.c_str());
        return 2;
    }
    engine.QueueActiveScene(std::move(start));
    return window.Run(engine);
}
