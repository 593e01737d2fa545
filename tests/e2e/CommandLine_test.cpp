// What the quickhop executable says on the terminal: only what a player has to act on. The debug
// log goes to quickhop.log in the data folder (and to the terminal too with --verbose), ALSA's own
// complaints about a missing sound card included; --help names the levels this build has.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "ProcessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace fs = std::filesystem;

namespace {

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quickhop-cli-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string LogFile(const std::string& data) const {
        std::ifstream in(fs::path(data) / "quickhop.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path dir_;
};

// A level in the window with sound asked for (on a machine without a sound card SDL probes ALSA,
// which complains on its own): the terminal stays empty, the log file has the run's lines. With
// --verbose the same lines show on the terminal too.
TEST_F(CommandLine, APlainRunPrintsNothingAndLogsToTheDataFolder) {
    ASSERT_TRUE(e2e::OnPath("xvfb-run")) << "the end-to-end tests need xvfb-run (scripts/bootstrap)";
    unsetenv("SDL_AUDIODRIVER");  // the machine's own sound setup, as a player has it
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "plain");
        const std::string data = (dir_ / (verbose ? "verbose" : "plain")).string();
        std::vector<std::string> args = {QUICKHOP_BINARY, "--level", "1",          "--frames", "20",
                                         "--size",        "320x180", "--data-dir", data};
        if (verbose) args.push_back("--verbose");
        e2e::ProcessResult run = e2e::RunInVirtualDisplay(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string log = LogFile(data);
        EXPECT_NE(log.find("ASPECT: "), std::string::npos) << log;
        EXPECT_NE(log.find("Got "), std::string::npos) << "the achievements' lines are in the log";
        if (!verbose) {
            EXPECT_EQ(run.output, "") << "the terminal shows what a player must act on, nothing else";
        } else {
            EXPECT_NE(run.output.find("ASPECT: "), std::string::npos) << run.output;
        }
        EXPECT_EQ(run.output.find("ALSA lib"), std::string::npos) << run.output;
    }
}

TEST_F(CommandLine, HelpNamesTheLevelsOfTheBuild) {
    int levels = 0;
    {
        engine::Engine probe;
        probe.GetSystem<engine::SceneManager>();
        levels = engine::SceneManager::sceneCountInBuildSettings() - 2;
    }
    ASSERT_GT(levels, 1);
    e2e::ProcessResult run = e2e::RunProcess({QUICKHOP_BINARY, "--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("this build has levels 1-" + std::to_string(levels)), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("--verbose"), std::string::npos);
}

}  // namespace
