// Wide-level benchmark: the same course ten times side by side must cost about what the course
// costs once. Builds, at run time, a level 10x as wide as level 3 (its map and its course objects
// repeated; one rabbit, camera, set of keys and portal), replays level 3's recorded run in level 3
// and in the wide level, and prints the load times, the mean frame costs and their ratios.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchTable.h"
#include "WideLevel.h"
#include "engine/EngineModules.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/input/TapList.h"
#include "game/Registration.h"
#include "game/level/TapReplay.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr int kCopies = 10;
constexpr int kLevel = 3;
constexpr int kRounds = 5;  // each level played this often, alternating; the best round counts

struct Run {
    double loadMs = 0;
    double frameUs = 0;
    game::TapReplay::Outcome outcome;
};

// Loads the level file as the build list's level 3 would load and replays the taps in it.
bool Play(const std::string& file, const std::vector<int>& taps, Run& run, std::string& error) {
    engine::Engine e;
    e.GetSystem<engine::SceneManager>();
    engine::SceneManager::SetDeterministicLoads(true);
    game::TapReplay replay(taps);
    replay.Attach(e);
    const auto t0 = Clock::now();
    std::unique_ptr<engine::Scene> scene = engine::SceneLoader::LoadScene(file, kLevel + 1, error);
    if (!scene) return false;
    e.QueueActiveScene(std::move(scene));
    // The first frame wakes every object and builds the physics world: that is the level's load
    // (as `bench_level` counts it), not one of its running frames.
    replay.Play(e, 1);
    const auto t1 = Clock::now();
    run.outcome = replay.Play(e, 7200);
    const auto t2 = Clock::now();
    run.loadMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
    run.frameUs =
        std::chrono::duration<double, std::micro>(t2 - t1).count() / std::max(run.outcome.frame - 1, 1);
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "bench_wide: level 3 and a level %d times as wide (level 3's course repeated, built at run\n"
            "time), level 3's recorded run replayed headless in both, best of %d rounds.\n"
            "Prints the load time and the mean frame of each and their ratios.\n"
            "Goals: a frame in the wide level costs at most 1.5x one of level 3; the wide level loads in\n"
            "at most 10x level 3's time and under 100 ms.\n"
            "--wide-only: plays only the wide level, as often, and prints nothing (to run under a "
            "profiler).\n"
            "--level3-only: the same for level 3 (the two under `perf stat` compare without the noise\n"
            "of a shared machine).\n",
            kCopies, kRounds);
        return 0;
    }
    const bool wideOnly = argc > 1 && std::strcmp(argv[1], "--wide-only") == 0;
    const bool narrowOnly = argc > 1 && std::strcmp(argv[1], "--level3-only") == 0;
    engine::Log::SetConsoleEnabled(false);
    engine::RegisterEngineComponents(engine::TypeRegistry::Global());
    game::RegisterComponents(engine::TypeRegistry::Global());

    const std::string levelFile = engine::Resources::ContentPath("levels/level3.json");
    const std::string tapsFile = std::string(QUICKHOP_SOURCE_DIR) + "/tests/e2e/levels/level3.taps";
    std::string error, text;
    std::vector<int> taps = engine::ReadTapList(tapsFile, &error);
    if (!error.empty() || !engine::ContentReader::ReadText(levelFile, text, error)) {
        std::fprintf(stderr, "bench_wide: %s\n", error.c_str());
        return 2;
    }
    const std::string wide = bench::WidenLevel(text, kCopies, error);
    if (wide.empty()) {
        std::fprintf(stderr, "bench_wide: %s\n", error.c_str());
        return 2;
    }
    // The wide level lives beside the real ones for the length of the run, so that it reads its
    // prefabs and art from the same content folder; a folder of its own keeps runs apart.
    char folder[] = "/tmp/quickhop-wide-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("bench_wide: mkdtemp");
        return 2;
    }
    const std::string wideFile = std::string(folder) + "/level3x10.json";
    std::ofstream(wideFile) << wide;

    Run best[2];
    bool ok = true;
    for (int round = 0; round < kRounds && ok; ++round) {
        for (int which = wideOnly ? 1 : 0; which < (narrowOnly ? 1 : 2) && ok; ++which) {
            Run r;
            ok = Play(which == 0 ? levelFile : wideFile, taps, r, error);
            if (round == 0 || r.frameUs < best[which].frameUs) best[which].frameUs = r.frameUs;
            if (round == 0 || r.loadMs < best[which].loadMs) best[which].loadMs = r.loadMs;
            best[which].outcome = r.outcome;
        }
    }
    std::filesystem::remove_all(folder);
    if (!ok) {
        std::fprintf(stderr, "bench_wide: %s\n", error.c_str());
        return 2;
    }
    if (wideOnly || narrowOnly) return 0;
    const double frameRatio = best[1].frameUs / best[0].frameUs;
    const double loadRatio = best[1].loadMs / best[0].loadMs;
    std::printf("bench_wide: level 3 and a level %dx as wide, level 3's recorded run in both (best of %d)\n",
                kCopies, kRounds);
    const char* names[2] = {"level 3", "10x as wide"};
    for (int i = 0; i < 2; ++i)
        std::printf("  %-12s load %6.1f ms, frame mean %6.1f us, portal %s at frame %d, %d keys\n", names[i],
                    best[i].loadMs, best[i].frameUs, best[i].outcome.portal ? "reached" : "NOT reached",
                    best[i].outcome.frame, best[i].outcome.keys);
    std::printf("  ratios: frame %.2f (goal <= 1.5), load %.2f (goal <= 10)\n", frameRatio, loadRatio);
    const bool frameMet = frameRatio <= 1.5;
    const bool loadMet = loadRatio <= 10.0 && best[1].loadMs < 100.0;
    bench::Row("wide level's mean frame / level 3's",
               bench::Format("%.2fx (%.1f us)", frameRatio, best[1].frameUs), "<= 1.5x", frameMet);
    bench::Row("wide level's load", bench::Format("%.0f ms, %.1fx level 3's", best[1].loadMs, loadRatio),
               "<= 10x, < 100 ms", loadMet);
    return frameMet && loadMet && best[0].outcome.portal && best[1].outcome.portal ? 0 : 1;
}
