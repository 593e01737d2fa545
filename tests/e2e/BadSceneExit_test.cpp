// A scene file the game cannot use ends the executable with status 2 and one line naming the file,
// with or without a window: never an abort, a crash or a window left to open on nothing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessRunner.h"

namespace fs = std::filesystem;

namespace {

class BadSceneExit : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quickhop-badscene-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(tmpl.data()));
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }

    struct Case {
        const char* what;
        std::string scene;    // the --scene argument
        std::string problem;  // what the line says after the file's name
    };
    std::vector<Case> Cases() const {
        std::string deep = R"({"objects": [)";
        for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
        for (int i = 0; i < 20000; ++i) deep += "]}";
        deep += "]}";
        fs::create_directory(dir_ / "folder");
        return {
            {"a folder", (dir_ / "folder").string(), ": cannot open file: it is a folder"},
            {"a number beyond a double", Write("huge.json", R"({"objects": [{"position": [1e999, 0]}]})"),
             ": line 1, column 28: bad JSON: number '1e999' is out of range (beyond ±1.8e308)"},
            {"objects nested too deep", Write("deep.json", deep),
             ": line 1, column 448: more than 64 levels of nested lists and objects (content is never this "
             "deep)"},
            {"a prefab name too long for a path",
             Write("long.json", R"({"objects": [{"prefab": ")" + std::string(300, 'p') + "\"}]}"),
             ": /objects/0/prefab: missing prefab '" + std::string(300, 'p') + "'"},
        };
    }

    fs::path dir_;
};

// The run's last line: "quickhop: " (in the window) or nothing, then the file and the problem.
// With `only`, nothing came before it.
// Status 2 and a line "<prefix><file><problem>...". `only`: that line is all the run printed. A run
// in the window may also carry lines of the virtual display's own (it starts and stops around the
// game), so there the line is looked for among the others.
void ExpectLine(const e2e::ProcessResult& r, const std::string& prefix, const std::string& file,
                const std::string& problem, bool only) {
    EXPECT_EQ(r.exitCode, 2) << r.output;
    ASSERT_FALSE(r.output.empty());
    ASSERT_EQ(r.output.back(), '\n');
    const std::string wanted = prefix + file + problem;
    std::istringstream lines(r.output);
    int found = 0, count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        found += line.compare(0, wanted.size(), wanted) == 0;
    EXPECT_EQ(found, 1) << r.output;
    if (only) {
        EXPECT_EQ(count, 1) << "more than one line:\n" << r.output;
    }
}

TEST_F(BadSceneExit, HeadlessRunsEndWithStatus2AndOneLine) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        e2e::ProcessResult r = e2e::RunProcess({QUICKHOP_BINARY, "--headless", "--scene", c.scene, "--frames",
                                                "1", "--data-dir", (dir_ / "data").string()});
        ExpectLine(r, "", c.scene, c.problem, true);
    }
}

TEST_F(BadSceneExit, WindowRunsEndWithStatus2AndTheLineNamingTheFile) {
    ASSERT_TRUE(e2e::OnPath("xvfb-run")) << "xvfb-run is not installed: run scripts/bootstrap";
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        e2e::ProcessResult r = e2e::RunInVirtualDisplay({QUICKHOP_BINARY, "--scene", c.scene, "--frames", "1",
                                                         "--mute", "--data-dir", (dir_ / "data").string()});
        // A file that does not read stops the run before the window opens, with that one line.
        ExpectLine(r, "quickhop: ", c.scene, c.problem, false);
    }
}

}  // namespace
