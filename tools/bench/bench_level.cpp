// Level benchmark: replays a level's recorded run headless (the whole game simulation: physics,
// the rabbit, pickups, the interface, animators, particles, sound requests) and prints the load
// time, the cost of a frame (mean, 99th percentile, worst) and the heap allocations made in the
// frames between the start tap and the portal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "BenchTable.h"
#include "LevelSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/player/PlayerController.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kBudgetUs = 1e6 / 60 / 1000;  // a thousandth of a 1/60 s frame: 1000x real time

std::string TapsOf(int level) {
    return std::string(QUICKHOP_SOURCE_DIR) + "/tests/e2e/levels/level" + std::to_string(level) + ".taps";
}

// The levels of the build list (level n at index n + 1) that have a recorded run.
std::vector<int> RecordedLevels() {
    std::vector<int> levels;
    engine::Engine probe;
    probe.GetSystem<engine::SceneManager>();
    for (int index = 2; index < engine::SceneManager::sceneCountInBuildSettings(); ++index)
        if (std::filesystem::exists(TapsOf(index - 1))) levels.push_back(index - 1);
    return levels;
}

// Plays one level; false when it could not be played to the portal.
bool Bench(int level, const std::string& tapsFile, const std::string& levelFile, bool& met) {
    std::string error;
    std::vector<int> taps = levelbot::ReadTaps(tapsFile, &error);
    if (!error.empty() || taps.empty()) {
        std::fprintf(stderr, "bench_level: %s\n", error.empty() ? "the tap list is empty" : error.c_str());
        return false;
    }
    auto start = Clock::now();
    levelbot::LevelSession s(level, levelFile);
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!s.loaded()) {
        std::fprintf(stderr, "bench_level: %s\n", s.error().c_str());
        return false;
    }
    for (int f : taps) s.TapAt(f);
    const int startTap = taps.front();

    std::vector<double> us;
    us.reserve(7200);
    long allocations = 0;
    int framesWithAllocations = 0;
    std::string allocating;  // "frame:count" of the first few (reserved: listing them allocates nothing)
    allocating.reserve(4096);
    std::vector<std::pair<int, long>> made(7200 + 1, {0, 0});
    game::PlayerController* p = s.player();
    while (p && !p->lvlCompleted && s.frame() < 7200) {
        alloccount::Start();
        auto t0 = Clock::now();
        s.Frame();
        auto t1 = Clock::now();
        made[static_cast<size_t>(s.frame())] = {s.frame(), alloccount::Stop()};
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (us.empty() || !p) {
        std::fprintf(stderr, "bench_level: level %d has no rabbit\n", level);
        return false;
    }
    // Between the start tap and the portal: the frames after the tap's and before the portal's.
    const int portal = s.frame();
    for (int f = startTap + 1; f < portal; ++f) {
        const long n = made[static_cast<size_t>(f)].second;
        if (n == 0) continue;
        allocations += n;
        if (++framesWithAllocations <= 12)
            allocating += (allocating.empty() ? "" : ", ") + std::to_string(f) + ":" + std::to_string(n);
    }
    double sum = 0;
    for (double u : us) sum += u;
    const double mean = sum / static_cast<double>(us.size());
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    std::printf("bench_level: level %d, %zu frames played, load %.1f ms\n", level, us.size(), loadMs);
    std::printf("  frame: mean %.1f us, 99th percentile %.1f us, worst %.1f us (goal: mean <= %.1f us)\n",
                mean, sorted[sorted.size() * 99 / 100], sorted.back(), kBudgetUs);
    std::printf(
        "  heap allocations between the start tap (frame %d) and the portal (frame %d): %ld in %d frames\n",
        startTap, portal, allocations, framesWithAllocations);
    if (!allocating.empty()) std::printf("  frames that allocate (frame:count): %s\n", allocating.c_str());
    std::printf("  (at the load's first frame %ld, at the portal's %ld)\n", made[1].second,
                made[static_cast<size_t>(portal)].second);
    if (!p->lvlCompleted) {
        std::fprintf(stderr, "bench_level: the run did not reach the portal (frame %d)\n", s.frame());
        return false;
    }
    bench::Row("level " + std::to_string(level) + "'s run, mean frame",
               bench::Format("%.1f us (%.0fx real time)", mean, 1e6 / 60 / mean), "<= 16.7 us",
               mean <= kBudgetUs);
    bench::Row("level " + std::to_string(level) + ", heap allocations from the start tap to the portal",
               std::to_string(allocations), "0", allocations == 0);
    met = met && mean <= kBudgetUs && allocations == 0;
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf(
            "bench_level [level [tap list [level file]]]: replays a level's recorded run headless,\n"
            "in-process (default: every level of the build list with a tap list in\n"
            "tests/e2e/levels; a level file plays a level not in the build list yet).\n"
            "Prints the load time, the mean, 99th percentile and worst frame, and the heap\n"
            "allocations in the frames between the start tap and the portal.\n"
            "Goals: a mean frame of at most %.1f us (1000x real time) on every level; no heap\n"
            "allocation between the start tap and the portal.\n",
            kBudgetUs);
        return 0;
    }
    engine::Log::SetConsoleEnabled(false);
    levelbot::LevelSession::RegisterTypes();
    std::vector<int> levels = argc > 1 ? std::vector<int>{std::atoi(argv[1])} : RecordedLevels();
    bool met = true;
    for (int level : levels)
        if (!Bench(level, argc > 2 ? argv[2] : TapsOf(level), argc > 3 ? argv[3] : "", met)) return 2;
    return met ? 0 : 1;
}
