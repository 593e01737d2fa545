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
#include <string_view>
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

// One play of a level's recorded run, from the load to the portal.
struct Pass {
    double loadMs = 0;
    std::vector<double> us;  // each frame's cost
    int startTap = 0, portal = 0;
    long allocations = 0;  // between the start tap and the portal
    int framesWithAllocations = 0;
    std::string allocating;  // "frame:count" of the first few
    long atLoad = 0, atPortal = 0;
    bool reached = false;
    double Mean() const {
        double sum = 0;
        for (double u : us) sum += u;
        return sum / static_cast<double>(us.size());
    }
};

// Plays the run once; false (with the reason printed) when it could not be played.
bool PlayOnce(int level, const std::string& levelFile, const std::vector<int>& taps, Pass& pass) {
    auto start = Clock::now();
    levelbot::LevelSession s(level, levelFile);  // an empty file: the build list's
    pass.loadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!s.loaded()) {
        std::fprintf(stderr, "bench_level: %s\n", s.error().c_str());
        return false;
    }
    for (int f : taps) s.TapAt(f);
    pass.startTap = taps.front();
    pass.us.reserve(7200);
    pass.allocating.reserve(4096);  // listing frames that allocate allocates nothing itself
    std::vector<std::pair<int, long>> made(7200 + 1, {0, 0});
    game::PlayerController* p = s.player();
    while (p && !p->lvlCompleted && s.frame() < 7200) {
        alloccount::Start();
        auto t0 = Clock::now();
        s.Frame();
        auto t1 = Clock::now();
        made[static_cast<size_t>(s.frame())] = {s.frame(), alloccount::Stop()};
        pass.us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (pass.us.empty() || !p) {
        std::fprintf(stderr, "bench_level: level %d has no rabbit\n", level);
        return false;
    }
    // Between the start tap and the portal: the frames after the tap's and before the portal's.
    pass.portal = s.frame();
    for (int f = pass.startTap + 1; f < pass.portal; ++f) {
        const long n = made[static_cast<size_t>(f)].second;
        if (n == 0) continue;
        pass.allocations += n;
        if (++pass.framesWithAllocations <= 12)
            pass.allocating +=
                (pass.allocating.empty() ? "" : ", ") + std::to_string(f) + ":" + std::to_string(n);
    }
    pass.atLoad = made[1].second;
    pass.atPortal = made[static_cast<size_t>(pass.portal)].second;
    pass.reached = p->lvlCompleted;
    return true;
}

// Plays one level `passes` times; false when it could not be played to the portal. The machine's
// other work only ever adds to a frame's time, so the pass with the lowest mean is the run's cost;
// every pass's mean is printed beside it.
bool Bench(int level, const std::string& levelFile, const std::string& tapsFile, int passes, bool& met) {
    std::string error;
    std::vector<int> taps = levelbot::ReadTaps(tapsFile, &error);
    if (!error.empty() || taps.empty()) {
        std::fprintf(stderr, "bench_level: %s\n", error.empty() ? "the tap list is empty" : error.c_str());
        return false;
    }
    std::vector<Pass> played(static_cast<size_t>(passes));
    for (Pass& pass : played)
        if (!PlayOnce(level, levelFile, taps, pass)) return false;
    const Pass* best = &played.front();
    long allocations = 0;
    std::string means;
    for (const Pass& pass : played) {
        if (pass.Mean() < best->Mean()) best = &pass;
        allocations = std::max(allocations, pass.allocations);
        means += bench::Format("%s%.1f", means.empty() ? "" : ", ", pass.Mean());
    }
    const Pass& first = played.front();
    const double mean = best->Mean();
    std::vector<double> sorted = best->us;
    std::sort(sorted.begin(), sorted.end());
    std::printf("bench_level: level %d, %zu frames played, load %.1f ms\n", level, first.us.size(),
                first.loadMs);
    std::printf("  frame: mean %.1f us, 99th percentile %.1f us, worst %.1f us (goal: mean <= %.1f us)\n",
                mean, sorted[sorted.size() * 99 / 100], sorted.back(), kBudgetUs);
    if (passes > 1) std::printf("  (the fastest of %d passes; their means: %s us)\n", passes, means.c_str());
    for (const Pass& pass : played) {
        if (&pass != &first && pass.allocations == first.allocations) continue;
        std::printf(
            "  heap allocations between the start tap (frame %d) and the portal (frame %d): %ld in %d "
            "frames\n",
            pass.startTap, pass.portal, pass.allocations, pass.framesWithAllocations);
        if (!pass.allocating.empty())
            std::printf("  frames that allocate (frame:count): %s\n", pass.allocating.c_str());
    }
    std::printf("  (at the load's first frame %ld, at the portal's %ld)\n", first.atLoad, first.atPortal);
    if (!first.reached) {
        std::fprintf(stderr, "bench_level: the run did not reach the portal (frame %d)\n", first.portal);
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
    std::vector<std::string> args(argv + 1, argv + argc);
    int passes = 3;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::printf(
                "bench_level [--passes N] [level [tap list]]: replays a level's recorded run headless,\n"
                "in-process (default: every level of the build list with a tap list in tests/e2e/levels).\n"
                "A level not in the build list yet: its file instead of the number\n"
                "(bench_level content/levels/level22.json; its number from the file).\n"
                "Each run is played N times (default 3; 1 under a profiler) and the fastest pass is\n"
                "reported: the machine's other work only adds to a frame's time.\n"
                "Prints the load time, the mean, 99th percentile and worst frame, and the heap\n"
                "allocations in the frames between the start tap and the portal.\n"
                "Goals: a mean frame of at most %.1f us (1000x real time) on every level; no heap\n"
                "allocation between the start tap and the portal, in any pass.\n",
                kBudgetUs);
            return 0;
        }
        if (args[i] == "--passes") {
            passes = i + 1 < args.size() ? std::atoi(args[i + 1].c_str()) : 0;
            if (passes < 1 || passes > 100) {
                std::fprintf(stderr, "bench_level: --passes takes a count from 1 to 100\n");
                return 2;
            }
            args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
            --i;
        }
    }
    engine::Log::SetConsoleEnabled(false);
    levelbot::LevelSession::RegisterTypes();
    std::string levelFile;
    if (!args.empty() && std::string_view(args[0]).ends_with(".json")) levelFile = args[0];
    std::vector<int> levels;
    if (!levelFile.empty()) {
        std::string error;
        levels.push_back(levelbot::LevelSession::LevelNumberOf(levelFile, error));
        if (!error.empty()) {
            std::fprintf(stderr, "bench_level: %s\n", error.c_str());
            return 2;
        }
    } else {
        levels = !args.empty() ? std::vector<int>{std::atoi(args[0].c_str())} : RecordedLevels();
    }
    bool met = true;
    for (int level : levels)
        if (!Bench(level, levelFile, args.size() > 1 ? args[1] : TapsOf(level), passes, met)) return 2;
    return met ? 0 : 1;
}
