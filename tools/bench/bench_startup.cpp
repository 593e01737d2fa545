// Start-up and memory of the game's window: how long from the process start to the first frame
// of the menu on screen at 1920x1080, and the peak memory of the window playing level 3's
// recorded run at 1920x1080. Needs a display (make bench runs it under Xvfb).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "BenchTable.h"
#include "ChildProcess.h"

namespace {
constexpr int kRounds = 5;
// This goal and the memory goal are repeated as text in the result rows at the end of main, so
// change them together.
constexpr double kStartGoalMs = 300;
constexpr double kMemoryGoalMb = 150;
const std::string kGame = std::string(QUICKHOP_BINARY_DIR) + "/src/app/quickhop";

// A fresh data folder per run: no saved window size or progress changes what is measured.
std::string FreshFolder() {
    // mkdtemp replaces the X's in place, which is why the template is a writable local array; the
    // result is copied into the returned string before the array goes away.
    char folder[] = "/tmp/quickhop-startup-XXXXXX";
    return mkdtemp(folder) ? folder : "/tmp";
}
}  // namespace

int main(int argc, char** argv) {
    int playFrames = 900;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "bench_startup [--play-frames N]: the game's window at 1920x1080 (needs a display).\n"
                "Start-up: from the process start to the first frame of the menu on screen, best and\n"
                "median of %d starts. Memory: the peak resident memory of the window playing level 3's\n"
                "recorded run for N frames (default 900; the whole run is 5794).\n"
                "Goals: start-up under %.0f ms; peak memory under %.0f MB.\n",
                kRounds, kStartGoalMs, kMemoryGoalMb);
            return 0;
        }
        // The value is consumed together with the flag by the inner ++i. A flag with nothing after
        // it is ignored and the default of 900 stays.
        if (std::strcmp(argv[i], "--play-frames") == 0 && i + 1 < argc) playFrames = std::atoi(argv[++i]);
    }
    // Without DISPLAY nothing is measured and no result row is added, yet the status is 0, so a
    // skipped run does not count as a missed goal.
    if (!std::getenv("DISPLAY")) {
        std::printf("bench_startup: no display (run it under xvfb-run, as make bench does); skipped\n");
        return 0;
    }
    std::vector<double> starts;
    for (int round = 0; round < kRounds; ++round) {
        const std::string data = FreshFolder();
        bench::ChildRun run = bench::RunChild(
            kGame, {"--size", "1920x1080", "--mute", "--data-dir", data, "--quit-at-scene", "1"});
        std::filesystem::remove_all(data);
        // Wide enough for a microsecond clock: a 32-bit int would overflow after about 36 minutes.
        long long drawnUs = 0;
        const size_t at = run.output.find("first drawn at ");
        if (run.exitCode != 0 || at == std::string::npos ||
            std::sscanf(run.output.c_str() + at, "first drawn at %lld us", &drawnUs) != 1) {
            std::fprintf(stderr, "bench_startup: the game did not show its menu (exit %d)\n", run.exitCode);
            return 2;
        }
        // One stamp is printed by the game and the other taken by this process around the launch,
        // so both must count from the same clock. A start at 5,000,000 us and a first frame at
        // 5,240,000 us give 240 ms.
        starts.push_back((static_cast<double>(drawnUs) - run.startedAtUs) / 1000.0);
    }
    const double best = bench::Least(starts), median = bench::Median(starts);
    std::printf(
        "bench_startup: process start to the first menu frame at 1920x1080: best %.0f ms, median %.0f ms\n",
        best, median);

    const std::string data = FreshFolder();
    const std::string taps = std::string(QUICKHOP_SOURCE_DIR) + "/tests/e2e/levels/level3.taps";
    // Unlike the start-up rounds, this run is judged by its exit code alone; its figures come from
    // what RunChild measured, not from the game's output.
    bench::ChildRun play =
        bench::RunChild(kGame, {"--size", "1920x1080", "--mute", "--data-dir", data, "--level", "3", "--taps",
                                taps, "--frames", std::to_string(playFrames)});
    std::filesystem::remove_all(data);
    if (play.exitCode != 0) {
        std::fprintf(stderr, "bench_startup: the window's replay of level 3 failed (exit %d)\n",
                     play.exitCode);
        return 2;
    }
    // 153,600 KB come to exactly 150 MB, which misses the goal because the comparison below is
    // strict.
    const double mb = static_cast<double>(play.peakKilobytes) / 1024.0;
    // Covers the whole life of the process, start-up and loading included, so the frames/s printed
    // from it is lower than the drawing rate during play.
    const double seconds = (play.endedAtUs - play.startedAtUs) / 1e6;
    std::printf(
        "bench_startup: level 3 in the window at 1920x1080, %d frames: peak memory %.1f MB, %.0f frames/s\n",
        playFrames, mb, playFrames / seconds);
    bench::Row("start to the first menu frame, 1920x1080",
               bench::Format("%.0f ms (median %.0f)", best, median), "< 300 ms", best < kStartGoalMs);
    bench::Row("peak memory, window playing level 3 at 1920x1080", bench::Format("%.0f MB", mb), "< 150 MB",
               mb < kMemoryGoalMb);
    // Both goals must be met for status 0; a missed goal gives 1, while 2 is kept for a game run
    // that failed.
    return best < kStartGoalMs && mb < kMemoryGoalMb ? 0 : 1;
}
