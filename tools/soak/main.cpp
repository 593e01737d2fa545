// soak: plays every level of the build list for hours of simulated time with random taps (seeded),
// the way a restless player would: after each death and each finish the next level in turn is
// loaded behind the loading screen, progress is saved to a real store in a data folder of its
// own. Every fourth attempt at a level that has a recorded run (tests/e2e/levels/levelN.taps)
// starts with that run's taps (then random ones again), so that levels get finished too, not only
// died in. At the end it prints the frames run, the restarts, the memory in use (resident set size)
// and the open files, and fails when either grew between the first tenth of the run and the
// last (a leak of memory or of file handles across scene loads and saves).
//
//   soak [--hours H] [--seed S] [--margin-mb M]
//
// H defaults to one simulated hour per level. The run is deterministic for a seed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <unistd.h>

#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/level/LevelLoader.h"
#include "engine/platform/Paths.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/LoadingSceneController.h"
#include "game/services/SavingScript.h"

namespace {
namespace fs = std::filesystem;

constexpr int kFramesPerHour = 60 * 60 * 60;
constexpr int kParts = 10;
// A level attempt that neither dies nor finishes in this long (the rabbit running between two
// walls, say) is restarted too.
constexpr int kAttemptFrames = 3 * 60 * 60;
constexpr int kRecordedEvery = 4;

// Resident set size in bytes, now.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

// The largest resident set size of the process so far, in bytes, as the kernel keeps it (it
// updates this mark lazily, so it may trail the current size a little).
double PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb * 1024.0;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

int OpenFiles() {
    int n = 0;
    std::error_code ec;
    for (auto it = fs::directory_iterator("/proc/self/fd", ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        ++n;
    return n - 1;  // the listing's own handle
}

double Megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

// The largest figures seen in one part of the run.
struct Part {
    double resident = 0;
    int openFiles = 0;
    void Sample() {
        resident = std::max(resident, ResidentBytes());
        openFiles = std::max(openFiles, OpenFiles());
    }
};
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays every level for hours with random taps and checks that nothing grows."};
    double hours = 0;
    unsigned seed = 1;
    double marginMb = 2.0;
    app.add_option("--hours", hours, "simulated hours in all (default: one per level)");
    app.add_option("--seed", seed, "seed of the random taps");
    app.add_option("--margin-mb", marginMb, "memory growth allowed between the first and the last part");
    CLI11_PARSE(app, argc, argv);

    engine::Log::SetConsoleEnabled(false);
    std::string tmpl = (fs::temp_directory_path() / "quickhop-soak-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("soak: cannot make a data folder");
        return 2;
    }
    const fs::path dataDir = tmpl;
    engine::Paths::SetDataDirectory(dataDir.string());  // a real store: saves are part of the soak

    const auto start = std::chrono::steady_clock::now();
    int levels = 0, frames = 0, deaths = 0, finishes = 0, timeouts = 0;
    double totalFrames = 0;
    std::vector<Part> parts(kParts);
    std::string failure;
    {
        levelbot::LevelSession session(1);
        if (!session.loaded()) {
            std::fprintf(stderr, "soak: level 1 does not load: %s\n", session.error().c_str());
            return 2;
        }
        const int firstLevel = std::max(engine::LevelLoader::Rules().firstLevelBuildIndex, 0);
        levels = engine::SceneManager::sceneCountInBuildSettings() - firstLevel;
        if (hours <= 0) hours = levels;
        totalFrames = hours * kFramesPerHour;
        std::vector<std::vector<int>> recorded(static_cast<size_t>(levels) + 1);
        for (int n = 1; n <= levels; ++n)
            recorded[static_cast<size_t>(n)] =
                levelbot::ReadTaps(std::string(QUICKHOP_TAPS_DIR) + "/level" + std::to_string(n) + ".taps");
        std::mt19937 rng(seed);
        std::uniform_int_distribution<int> tapGap(4, 90);  // frames between taps: bursts and pauses

        int level = 1, attemptStart = 0, nextTap = 0;
        const engine::Scene* attemptScene = &engine::SceneManager::GetActiveScene();
        bool leaving = false;
        int attempts = 0;
        auto partOf = [&](int frame) {
            return std::min(kParts - 1, static_cast<int>(frame * kParts / totalFrames));
        };
        while (frames < totalFrames) {
            session.Frame();
            ++frames;
            const engine::Scene* scene = &engine::SceneManager::GetActiveScene();
            if (scene != attemptScene) {  // the next attempt's level is in
                attemptScene = scene;
                attemptStart = frames;
                leaving = false;
                parts[partOf(frames)].Sample();
                const std::vector<int>& run = recorded[static_cast<size_t>(level)];
                if (++attempts % kRecordedEvery == 0 && !run.empty()) {
                    session.ClearTaps();
                    for (int f : run) session.TapAt(session.frame() + f);
                    nextTap = frames + run.back() + 1;  // then random taps again
                }
            }
            if (partOf(frames) != partOf(frames - 1)) parts[partOf(frames - 1)].Sample();
            game::PlayerController* rabbit = session.player();
            game::UI* ui = session.ui();
            if (!rabbit || !ui || leaving) continue;
            if (frames >= nextTap) {
                session.TapAt(session.frame() + 1);
                nextTap = frames + tapGap(rng);
            }
            const bool dead = rabbit->gameOver && ui->gameOverPanel && ui->gameOverPanel->activeSelf();
            const bool finished =
                rabbit->lvlCompleted && ui->endLevelPanel && ui->endLevelPanel->activeSelf();
            const bool stuck = frames - attemptStart > kAttemptFrames;
            if (!dead && !finished && !stuck) continue;
            deaths += dead;
            finishes += finished && !dead;
            timeouts += stuck && !dead && !finished;
            // As the level's interface does on its way out: bank the run and save, then the next
            // level in turn behind the loading screen.
            if (game::SavingScript* store = session.store()) {
                store->carrots += ui->carrotsCollected;
                store->Save();
            }
            level = level % levels + 1;
            game::LoadingSceneController* loading = game::LoadingSceneController::Instance();
            if (!loading) {
                failure = "a level without a loading controller";
                break;
            }
            loading->StartLoading(level);
            leaving = true;
        }
        parts.back().Sample();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::error_code ec;
    fs::remove_all(dataDir, ec);

    const int restarts = deaths + finishes + timeouts;
    const Part& first = parts.front();
    const Part& last = parts.back();
    double peak = PeakResidentBytes();
    for (const Part& p : parts) peak = std::max(peak, p.resident);
    std::printf("soak: %d levels, %.1f simulated hours, seed %u\n", levels, hours, seed);
    std::printf("soak: %d frames, %d restarts (%d deaths, %d finishes, %d without either in %d s)\n", frames,
                restarts, deaths, finishes, timeouts, kAttemptFrames / 60);
    std::printf("soak: memory %.1f MB in the first part, %.1f MB in the last, peak %.1f MB\n",
                Megabytes(first.resident), Megabytes(last.resident), Megabytes(peak));
    std::printf("soak: open files %d in the first part, %d in the last\n", first.openFiles, last.openFiles);
    std::printf("soak: %.1f s (%.0fx real time)\n", seconds, frames / 60.0 / seconds);
    if (failure.empty() && restarts < levels)
        failure = "fewer restarts than levels: not every level was played";
    if (failure.empty() && Megabytes(last.resident - first.resident) > marginMb)
        failure = "memory grew by " + std::to_string(Megabytes(last.resident - first.resident)).substr(0, 4) +
                  " MB, more than the " + std::to_string(marginMb).substr(0, 4) + " MB allowed";
    if (failure.empty() && last.openFiles > first.openFiles) failure = "open files grew";
    if (!failure.empty()) {
        std::printf("soak: FAILED: %s\n", failure.c_str());
        return 1;
    }
    return 0;
}
