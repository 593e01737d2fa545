// The window's frame clock: measured loop times become whole 1/60 s game frames, so that normal
// play runs the same frames (one physics step each) as a replay.
#include "render/FrameClock.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using render::FrameClock;

namespace {

constexpr double kFrame = FrameClock::kFrame;

// Frames due for each measurement, after the first call (which always runs a frame).
std::vector<int> Due(const std::vector<double>& seconds) {
    FrameClock c;
    c.Advance(0);
    std::vector<int> due;
    for (double s : seconds) due.push_back(c.Advance(s));
    return due;
}

}  // namespace

TEST(FrameClock, TheFirstLoopRunsAFrameAtOnce) {
    FrameClock c;
    EXPECT_EQ(c.Advance(0), 1);
    EXPECT_EQ(c.Advance(0), 0);
    c.Reset();
    EXPECT_EQ(c.Advance(0.0001), 1);
}

TEST(FrameClock, VsyncJitterAroundOneFrameAlwaysRunsExactlyOne) {
    // A 60 Hz display seen through a busy machine: each loop up to 1.9 ms early or late, and a
    // 59.94 Hz one. Without the snap a long early run would owe almost a frame and then give
    // two in one loop, or none.
    std::vector<double> loops;
    for (int i = 0; i < 6000; ++i) {
        const double jitter[] = {-0.0019, 0.0019, -0.0011, 0.0007, 0.0, -0.0019, -0.0019, -0.0019};
        loops.push_back(kFrame + jitter[i % 8]);
    }
    for (int i = 0; i < 600; ++i) loops.push_back(1.0 / 59.94);
    const std::vector<int> due = Due(loops);
    for (size_t i = 0; i < due.size(); ++i) ASSERT_EQ(due[i], 1) << "loop " << i << ", " << loops[i] << " s";
}

TEST(FrameClock, OtherRatesAddUpToTheTimeThatPassed) {
    struct Case {
        const char* name;
        double loop;
        int loops;
        int frames;
        int mostInOneLoop;
    };
    const Case cases[] = {
        {"30 Hz pacing", 1.0 / 30, 300, 600, 2},
        {"120 Hz display", 1.0 / 120, 1200, 600, 1},
        {"144 Hz display", 1.0 / 144, 1440, 600, 1},
        {"50 Hz display", 1.0 / 50, 500, 600, 2},
    };
    for (const Case& c : cases) {
        FrameClock clock;
        clock.Advance(0);
        int frames = 0, most = 0;
        for (int i = 0; i < c.loops; ++i) {
            const int due = clock.Advance(c.loop);
            frames += due;
            most = std::max(most, due);
        }
        EXPECT_NEAR(frames, c.frames, 1) << c.name;
        EXPECT_EQ(most, c.mostInOneLoop) << c.name;
    }
}

TEST(FrameClock, AStallRunsAFewFramesAndForgetsTheRest) {
    FrameClock c;
    c.Advance(0);
    EXPECT_EQ(c.Advance(2.0), FrameClock::kMaxCatchUp);  // two seconds in a window drag
    EXPECT_EQ(c.Advance(kFrame), 1);                     // and then on as before
    EXPECT_EQ(c.Advance(kFrame), 1);
    EXPECT_EQ(c.Advance(-1.0), 0);  // a clock that went back owes nothing
    EXPECT_EQ(c.Advance(kFrame), 1);
}
