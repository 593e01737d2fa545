// Runs the real executable in a virtual display and checks the picture it draws.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "LevelSession.h"
#include "Picture.h"
#include "ProcessRunner.h"
#include "engine/core/Resources.h"
#include "game/player/PlayerController.h"

namespace fs = std::filesystem;

namespace {

bool Near(Pixel p, Pixel want, int tolerance) {
    return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
           std::abs(p.b - want.b) <= tolerance;
}

::testing::AssertionResult RequireXvfb() {
    if (e2e::OnPath("xvfb-run")) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "xvfb-run is not installed: the end-to-end tests need a virtual display. "
              "Run scripts/bootstrap (it installs xvfb and xauth).";
}

e2e::ProcessResult RunInVirtualDisplay(std::vector<std::string> args) {
    return e2e::RunInVirtualDisplay(std::move(args), "1920x1080x24");
}

class ShowcaseRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quickhop_showcase_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(ShowcaseRun, DrawsTheShowcaseScene) {
    ASSERT_TRUE(RequireXvfb());
    fs::path png = dir_ / "showcase.png";
    auto run = RunInVirtualDisplay(
        {QUICKHOP_BINARY, "--scene", engine::Resources::ContentPath("scenes/showcase.json"), "--frames", "60",
         "--capture", png.string(), "--mute", "--data-dir", (dir_ / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture pic(png.string());
    ASSERT_TRUE(pic.ok()) << "no PNG at " << png << ": " << IMG_GetError();
    EXPECT_EQ(pic.width(), 1280);
    EXPECT_EQ(pic.height(), 720);
    EXPECT_GT(pic.DistinctColours(), 200) << "the picture is nearly blank";

    // Known places of the showcase (camera: 75 units half height, so 4.8 px per unit, centred).
    // The sky's top left corner shows the camera's background colour.
    EXPECT_TRUE(Near(pic.At(4, 4), {140, 204, 240}, 12)) << pic.At(4, 4).r << "," << pic.At(4, 4).g;
    // The ground's dirt ("Ground Dirt", world y -62 and below: pixel rows 658 and below).
    Pixel dirt = pic.At(640, 712);
    EXPECT_TRUE(Near(dirt, {142, 91, 49}, 30)) << dirt.r << "," << dirt.g << "," << dirt.b;
    // The rabbit's white fur (belly) at its place on the ground.
    Pixel fur = pic.At(306, 538);
    EXPECT_GT(fur.r, 225);
    EXPECT_GT(fur.g, 215);
    EXPECT_GT(fur.b, 200);
}

TEST_F(ShowcaseRun, PlaysItsSoundsThroughTheMixer) {
    ASSERT_TRUE(RequireXvfb());
    // SDL's "disk" audio driver stands in for a sound card: the mixed output lands in a file.
    fs::path raw = dir_ / "sound.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    auto run = RunInVirtualDisplay(
        {QUICKHOP_BINARY, "--scene", "showcase", "--frames", "90", "--data-dir", (dir_ / "data").string()});
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 8192u) << "the mixer wrote (almost) nothing";
    // 16-bit samples: the showcase's music plays from its first frame, so the output is not silent.
    double sum = 0;
    size_t n = bytes.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        int16_t v;
        std::memcpy(&v, bytes.data() + 2 * i, 2);
        sum += double(v) * v;
    }
    EXPECT_GT(std::sqrt(sum / double(n)), 500.0);
}

TEST(QuickhopWithoutDisplay, SaysSoInOneLineAndFails) {
    auto run = e2e::RunProcess({QUICKHOP_BINARY, "--mute", "--frames", "1"},
                               {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("xvfb-run"), std::string::npos) << run.output;
    std::string out = run.output;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    EXPECT_EQ(out.find('\n'), std::string::npos) << "more than one line:\n" << run.output;
}

}  // namespace

// The recorded run of level 2, replayed in the window (small, to draw quickly), ends on the
// end-of-level panel at the frame it ends headless: the window plays the same game frame for frame.
TEST_F(ShowcaseRun, ARecordedRunReplayedInTheWindowEndsOnTheEndOfLevelPanel) {
    ASSERT_TRUE(RequireXvfb());
    fs::path png = dir_ / "level2.png";
    const std::string taps = std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level2.taps";
    // The frame the run reaches the portal headless; the panel is up two seconds later.
    int portal = 0;
    {
        std::string error;
        std::vector<int> list = levelbot::ReadTaps(taps, &error);
        ASSERT_TRUE(error.empty()) << error;
        levelbot::LevelSession s(2);
        ASSERT_TRUE(s.loaded()) << s.error();
        for (int f : list) s.TapAt(f);
        while (s.frame() < 7200 && !(s.player() && s.player()->lvlCompleted)) s.Frame();
        ASSERT_TRUE(s.player() && s.player()->lvlCompleted) << "the recorded run of level 2 ends nowhere";
        portal = s.frame();
    }
    auto run = RunInVirtualDisplay({QUICKHOP_BINARY, "--level", "2", "--taps", taps, "--frames",
                                    std::to_string(portal + 125), "--size", "320x180", "--capture",
                                    png.string(), "--mute", "--data-dir", (dir_ / "data").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    Picture pic(png.string());
    ASSERT_TRUE(pic.ok()) << "no PNG at " << png << ": " << IMG_GetError();
    // The panel's cream card fills the middle of the screen (over a dimmed level otherwise).
    int cream = 0, seen = 0;
    for (int y = pic.height() * 30 / 100; y < pic.height() * 70 / 100; y += 2)
        for (int x = pic.width() * 32 / 100; x < pic.width() * 68 / 100; x += 2, ++seen) {
            Pixel p = pic.At(x, y);
            cream += p.r > 230 && p.g > 215 && p.b > 180 && p.r > p.b + 12;
        }
    EXPECT_GT(cream * 100, seen * 30) << cream << " of " << seen << " sampled pixels are the panel's";
}
