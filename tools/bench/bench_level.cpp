// Level benchmark: replays a recorded run of a level headless (the whole game simulation: physics,
// the rabbit, pickups, the interface, animators, particles, sound requests) and prints the load
// time, the cost of a frame (mean, 99th percentile and worst) and the heap allocations made while
// playing.
//
//   bench_level [level] [tap list]     (default: every level with a recorded run in
//                                       tests/e2e/levels, one after the other)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "LevelSession.h"
#include "engine/core/Log.h"
#include "game/player/PlayerController.h"

namespace {

std::string RecordedRun(int level) {
    return std::string(QUICKHOP_SOURCE_DIR) + "/tests/e2e/levels/level" + std::to_string(level) + ".taps";
}

// Plays one level's recorded run and prints its figures; the exit status of that run.
int BenchLevel(int level, const std::string& taps) {
    using Clock = std::chrono::steady_clock;
    std::string error;
    std::vector<int> frames = levelbot::ReadTaps(taps, &error);
    if (!error.empty()) {
        std::fprintf(stderr, "bench_level: %s\n", error.c_str());
        return 2;
    }
    auto start = Clock::now();
    levelbot::LevelSession s(level);
    const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (!s.loaded()) {
        std::fprintf(stderr, "bench_level: %s\n", s.error().c_str());
        return 2;
    }
    for (int f : frames) s.TapAt(f);

    alloccount::Start();
    alloccount::Pause();
    std::vector<double> us;
    long allocations = 0;
    int framesWithAllocations = 0;
    std::string
        allocatingFrames;  // the first few, "frame:count" (reserved so listing them allocates nothing)
    allocatingFrames.reserve(4096);
    game::PlayerController* p = s.player();
    while (p && !p->lvlCompleted && s.frame() < 7200) {
        long before = alloccount::Count();
        alloccount::Resume();
        auto t0 = Clock::now();
        s.Frame();
        auto t1 = Clock::now();
        alloccount::Pause();
        long made = alloccount::Count() - before;
        allocations += made;
        framesWithAllocations += made > 0;
        if (made > 0 && framesWithAllocations <= 12)
            allocatingFrames += (allocatingFrames.empty() ? "" : ", ") + std::to_string(s.frame()) + ":" +
                                std::to_string(made);
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    if (us.empty()) {
        std::fprintf(stderr, "bench_level: the level has no rabbit\n");
        return 1;
    }
    double sum = 0;
    for (double u : us) sum += u;
    std::vector<double> sorted = us;
    std::sort(sorted.begin(), sorted.end());
    std::printf("bench_level: level %d, %zu frames played, load %.1f ms\n", level, us.size(), loadMs);
    std::printf("  frame: mean %.1f us, 99th percentile %.1f us, worst %.1f us (budget 16667 us)\n",
                sum / static_cast<double>(us.size()), sorted[sorted.size() * 99 / 100], sorted.back());
    std::printf("  heap allocations while playing: %ld in %d of %zu frames\n", allocations,
                framesWithAllocations, us.size());
    if (!allocatingFrames.empty())
        std::printf("  frames that allocate (frame:count): %s\n", allocatingFrames.c_str());
    if (!p->lvlCompleted) {
        std::fprintf(stderr, "bench_level: the run did not reach the portal (frame %d)\n", s.frame());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetConsoleEnabled(false);
    levelbot::LevelSession::RegisterTypes();
    if (argc > 1) {
        const int level = std::atoi(argv[1]);
        return BenchLevel(level, argc > 2 ? argv[2] : RecordedRun(level));
    }
    int status = 0;
    for (int level = 1; std::filesystem::exists(RecordedRun(level)); ++level)
        status = std::max(status, BenchLevel(level, RecordedRun(level)));
    return status;
}
