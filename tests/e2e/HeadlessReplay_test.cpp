// `quickhop --headless --level N --taps FILE` replays a recorded run without a window: exit 0 at
// the portal, 1 without, 2 for a command it cannot run; a line says the frame, the keys and the
// carrots, the next the run's time; the player's progress is left alone.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelSession.h"
#include "ProcessRunner.h"
#include "engine/platform/Paths.h"
#include "engine/platform/RunStore.h"
#include "game/player/PlayerController.h"

namespace fs = std::filesystem;

namespace {

class HeadlessReplay : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quickhop-replay-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    static std::string Taps(int level) {
        return std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level" + std::to_string(level) + ".taps";
    }
    // The first `keep` taps of a tap list, in a file of the test's own.
    std::string Cut(int level, size_t keep) const {
        std::ifstream in(Taps(level));
        std::ofstream out(dir_ / "cut.taps");
        std::string line;
        size_t taps = 0;
        while (std::getline(in, line) && taps < keep) {
            if (line.empty() || line[0] == '#') continue;
            out << line << "\n";
            ++taps;
        }
        return (dir_ / "cut.taps").string();
    }
    e2e::ProcessResult Replay(const std::vector<std::string>& extra) const {
        std::vector<std::string> argv{QUICKHOP_BINARY, "--headless", "--data-dir", (dir_ / "data").string()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return e2e::RunProcess(argv);
    }
    fs::path dir_;
};

// What the tap list's first line says the run comes to ("portal at frame F (K keys, C carrots)").
struct Recorded {
    int frame = 0, keys = 0, carrots = 0;
};
Recorded Header(const std::string& path) {
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    Recorded r;
    const size_t at = first.find("portal at frame ");
    if (at != std::string::npos)
        std::sscanf(first.c_str() + at, "portal at frame %d (%d keys, %d carrots)", &r.frame, &r.keys,
                    &r.carrots);
    return r;
}

}  // namespace

TEST_F(HeadlessReplay, ARecordedRunReachesThePortalAsRecordedAndSavesNothing) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        const Recorded rec = Header(Taps(level));
        ASSERT_GT(rec.frame, 0) << "no portal frame in the tap list's first line";
        e2e::ProcessResult r = Replay({"--level", std::to_string(level), "--taps", Taps(level)});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const std::string line = "level " + std::to_string(level) + ": portal reached at frame " +
                                 std::to_string(rec.frame) + " (";
        EXPECT_NE(r.output.find(line), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(", " + std::to_string(rec.keys) + " keys, " + std::to_string(rec.carrots) +
                                " carrots\n"),
                  std::string::npos)
            << r.output;
    }
    // A replay starts from fresh progress and keeps none: the data folder is not even made.
    EXPECT_FALSE(fs::exists(dir_ / "data"));
}

TEST_F(HeadlessReplay, ARunThatFallsShortExitsWith1AndSaysWhere) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* end;
    };
    const Case cases[] = {
        // Without the rest of its taps the rabbit dies or runs back and forth until the frames run out.
        {"the taps stop halfway", {"--level", "1", "--taps", Cut(1, 10), "--frames", "3000"}, ": "},
        {"the frames run out first",
         {"--level", "1", "--taps", Taps(1), "--frames", "600"},
         ": no portal at frame 600 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::ProcessResult r = Replay(c.args);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(std::string("level 1") + c.end), std::string::npos) << r.output;
        const bool says = r.output.find(": the rabbit died at frame ") != std::string::npos ||
                          r.output.find(": no portal at frame ") != std::string::npos;
        EXPECT_TRUE(says) << r.output;
    }
}

TEST_F(HeadlessReplay, AReplayItCannotRunExitsWith2AndOneLine) {
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {{"--taps", Taps(1)}, "quickhop: --headless --taps replays a level: give --level N"},
        {{"--level", "1", "--taps", (dir_ / "none.taps").string()}, (dir_ / "none.taps").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        e2e::ProcessResult r = Replay(c.args);
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_NE(r.output.find(c.problem), std::string::npos) << r.output;
    }
}

// The best run a player left in the data folder: `--replay best` checks it headless,
// `--export-run` writes it as a tap list that `--taps` plays to the same time.
TEST_F(HeadlessReplay, TheStoredBestRunReplaysAndExportsAsATapList) {
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    {
        const std::string previous = engine::Paths::DataDirectory();
        engine::Paths::SetDataDirectory(data.string());
        {
            levelbot::LevelSession s(2);
            for (int t : levelbot::ReadTaps(Taps(2))) s.TapAt(t);
            while (s.frame() < 4000 && !s.player()->lvlCompleted) s.Frame();
            s.Frame();
            ASSERT_NE(engine::RunStore::Current().Find(2), nullptr);
        }
        engine::Paths::SetDataDirectory(previous);
    }
    const std::string time = "time 46.27 s (2776 frames)\n";
    e2e::ProcessResult best = Replay({"--level", "2", "--replay", "best"});
    EXPECT_EQ(best.exitCode, 0) << best.output;
    EXPECT_NE(best.output.find("level 2: portal reached at frame 2780 ("), std::string::npos) << best.output;
    EXPECT_NE(best.output.find(time), std::string::npos) << best.output;

    const std::string file = (dir_ / "shared.taps").string();
    e2e::ProcessResult exported =
        e2e::RunProcess({QUICKHOP_BINARY, "--data-dir", data.string(), "--export-run", "2", file});
    EXPECT_EQ(exported.exitCode, 0) << exported.output;
    e2e::ProcessResult shared = Replay({"--level", "2", "--taps", file});
    EXPECT_EQ(shared.exitCode, 0) << shared.output;
    EXPECT_NE(shared.output.find(time), std::string::npos) << shared.output;

    // Nothing stored for level 1; a damaged run is refused, never played.
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    {
        engine::RunStore store((data / "store.sqlite3").string());
        store.Put(3, 100, "not a run at all");
    }
    for (const Case& c :
         {Case{{"--level", "1", "--replay", "best"}, 2, "level 1 has no best run stored in "},
          Case{{"--level", "3", "--replay", "best"}, 2, "the best run of level 3 in "},
          Case{{"--level", "3", "--replay", "best"}, 2, " was refused: not a run of this game"},
          Case{{"--replay", "best"}, 2, "give --level N"},
          Case{{"--export-run", "1", file}, 1, "level 1 has no best run"},
          Case{{"--export-run", "x", file}, 2, "wants a level number"}}) {
        SCOPED_TRACE(c.says);
        e2e::ProcessResult r = Replay(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
}
