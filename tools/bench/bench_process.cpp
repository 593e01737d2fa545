// The recorded run of a level replayed by the game itself, as a whole process:
// `quickhop --headless --level N --taps levelN.taps`, start to exit, against the play time the run
// covers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchTable.h"
#include "ChildProcess.h"

namespace {
constexpr int kRounds = 7;
// Written out again as ">= 1000x" in the results row below, so a new goal has to be changed in
// both places.
constexpr double kGoal = 1000;
}  // namespace

int main(int argc, char** argv) {
    int level = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf(
                "bench_process [level]: runs `quickhop --headless --level N --taps levelN.taps` %d times\n"
                "(default level 3) and prints the wall time of the whole process, best and median,\n"
                "and how many times faster than real time it plays the run.\n"
                "Goal: at least %.0fx real time.\n",
                kRounds, kGoal);
            return 0;
        }
        // Anything but a help flag lands here, so the last argument wins, and text that is not a
        // number becomes level 0 through atoi.
        level = std::atoi(argv[i]);
    }
    const std::string game = std::string(QUICKHOP_BINARY_DIR) + "/src/app/quickhop";
    const std::string taps =
        std::string(QUICKHOP_SOURCE_DIR) + "/tests/e2e/levels/level" + std::to_string(level) + ".taps";
    std::vector<double> seconds;
    int frame = 0;
    for (int round = 0; round < kRounds; ++round) {
        bench::ChildRun run =
            bench::RunChild(game, {"--headless", "--level", std::to_string(level), "--taps", taps});
        // The frame count is parsed from the game's output, so this depends on its wording: " at
        // frame 5794" gives 5794. Exit code 0 without that text still ends the benchmark with
        // status 2.
        const size_t at = run.output.find(" at frame ");
        if (run.exitCode != 0 || at == std::string::npos ||
            std::sscanf(run.output.c_str() + at, " at frame %d", &frame) != 1) {
            std::fprintf(stderr, "bench_process: the replay did not reach the portal (exit %d): %s",
                         run.exitCode, run.output.c_str());
            return 2;
        }
        seconds.push_back((run.endedAtUs - run.startedAtUs) / 1e6);
    }
    // Each round overwrites `frame`, so this uses the last round's. At 60 frames a second, 5794
    // frames are about 96.6 s of play, which the process must finish within 0.0966 s to reach
    // 1000x.
    const double play = frame / 60.0;
    const double best = bench::Least(seconds), median = bench::Median(seconds);
    std::printf(
        "bench_process: level %d's recorded run (%.1f s of play) as a whole process: best %.3f s (%.0fx real "
        "time), median %.3f s (%.0fx)\n",
        level, play, best, play / best, median, play / median);
    bench::Row("level " + std::to_string(level) + "'s run as a whole process",
               bench::Format("%.3f s for %.1f s (%.0fx)", best, play, play / best), ">= 1000x",
               play / best >= kGoal);
    // The best round alone decides between 0 and 1; the median is only reported.
    return play / best >= kGoal ? 0 : 1;
}
