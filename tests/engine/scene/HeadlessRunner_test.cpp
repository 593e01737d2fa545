/*
 * Checks headless runs of the game in two ways. First the built binary is started through the
 * shell and judged by its exit status and stderr, then RunHeadless is called inside the test
 * process with a component registered by the test. Both halves write their scenes into the
 * fixture's temporary content folder. Status 0 goes with an empty error, and status 2 with a
 * message, whether the fault lies in the options, the scene file or a load asked for during play.
 */
#include "engine/core/HeadlessRunner.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "engine/core/SceneManager.h"
#include "engine/scene/SceneFixtures.h"

using namespace engine;

namespace {

struct BinaryRun {
    int status;
    std::string err;
};

// Runs the built game binary with `args`; returns its exit status and what it wrote to stderr.
BinaryRun RunBinary(const std::string& args, const std::string& errFile) {
    // File names inside `args` carry their own single quotes, because the shell splits the rest
    // into separate options. The redirection truncates `errFile`, so each run leaves just its own
    // messages there.
    std::string cmd = std::string("'") + QUICKHOP_BINARY + "' " + args + " >/dev/null 2>'" + errFile + "'";
    int raw = std::system(cmd.c_str());
    // std::system returns a wait status that has to be unpacked: on Linux exit code 2 arrives as
    // 512. If the shell did not end normally the status becomes -1, which no case expects.
    BinaryRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    std::ifstream in(errFile);
    std::stringstream ss;
    ss << in.rdbuf();
    r.err = ss.str();
    return r;
}

class HeadlessBinary : public scene_test::SceneTest {};

TEST_F(HeadlessBinary, ExitStatusAndMessageForEachKindOfRun) {
    std::string good = content.Write("good.json", R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "fields": {"orthographicSize": 133.5, "backgroundColor": "#102030"}}]},
        {"name": "Floor", "components": [{"type": "SpriteRenderer",
         "fields": {"color": [0, 1, 0, 1], "drawMode": "Tiled", "size": [90, 18], "flipX": true}}]}]})");
    std::string unknown =
        content.Write("unknown.json", R"({"objects": [{"components": [{"type": "Rigidbody9"}]}]})");
    std::string badJson = content.Write("badjson.json", "{\"objects\": [\n  {\"name\": 3\n]}");
    content.Write("build.json", R"({"scenes": ["good.json"]})");
    std::string err = content.Path("stderr.txt");
    // Neither level of this path exists yet, so the first case has to create both for the check at
    // the end to hold.
    std::string data = content.Path("data/dir");

    struct Case {
        std::string args;
        int status;
        std::string err;      // the whole of stderr, or
        std::string errPart;  // a part of it
    };
    const Case cases[] = {
        {"--headless --scene '" + good + "' --frames 30 --data-dir '" + data + "'", 0, "", ""},
        {"--headless --scene '" + unknown + "' --frames 5", 2,
         unknown + ": /objects/0/components/0/type: unknown component 'Rigidbody9'\n", ""},
        {"--headless --scene '" + badJson + "' --frames 5", 2,
         badJson + ": line 3, column 1: bad JSON: syntax error while parsing object - unexpected ']'; "
                   "expected '}'\n",
         ""},
        {"--headless --scene '" + content.Path("absent.json") + "'", 2,
         content.Path("absent.json") + ": cannot open file\n", ""},
        {"--headless --scene '" + good + "' --frames x", 2, "", "Could not convert: --frames = x"},
        {"--headless --scene '" + good + "' --frames -1", 2, "--frames must not be negative\n", ""},
        {"--headless --bogus", 2, "", "The following argument was not expected: --bogus"},
        // --content replaces the content folder the game finds beside itself.
        {"--headless --content '" + content.root() + "' --scene good.json --frames 5", 0, "", ""},
        {"--headless --content '" + content.Path("absent") + "'", 2, "",
         "--content: Directory does not exist: " + content.Path("absent")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        BinaryRun r = RunBinary(c.args, err);
        EXPECT_EQ(r.status, c.status);
        // A case with both texts empty demands an empty stderr, so a stray warning fails a
        // successful run too.
        if (c.errPart.empty())
            EXPECT_EQ(r.err, c.err);
        else
            EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_directory(data)) << "the data folder is created";
}

/// Counts its updates; on the first one asks for build-list scene `loadIndex` when set.
class Ticker final : public Behaviour {
public:
    int loadIndex = -1;
    // Shared by all instances and kept between runs, so the test sets it to 0 before each
    // RunHeadless. Otherwise the second run would have no first update and would ask for no load.
    static inline int updates = 0;

private:
    void Update() override {
        if (updates++ == 0 && loadIndex >= 0) SceneManager::LoadScene(loadIndex);
    }
};

TEST_F(HeadlessBinary, InProcessRunRegistersTheGameAndReportsLoadsThatFailLater) {
    content.Write("build.json", R"({"scenes": ["scenes/start.json"]})");
    std::string start =
        content.Write("scenes/start.json", R"({"objects": [{"components": [{"type": "Ticker"}]}]})");
    std::string asks = content.Write(
        "asks.json", R"({"objects": [{"components": [{"type": "Ticker", "fields": {"loadIndex": 5}}]}]})");
    HeadlessOptions options;
    options.contentDir = content.root();
    options.frames = 12;
    int registrations = 0;
    options.registerTypes = [&](TypeRegistry& r) {
        ++registrations;
        RegisterEngineComponents(r);
        r.RegisterModule("headless runner test", [](TypeRegistry& t) {
            t.Register<Ticker>("Ticker").field("loadIndex", &Ticker::loadIndex);
        });
    };

    options.scenePath = "scenes/start.json";  // relative to the content folder
    Ticker::updates = 0;
    HeadlessResult ok = RunHeadless(options);
    EXPECT_EQ(ok.exitCode, 0) << ok.error;
    EXPECT_EQ(ok.error, "");
    EXPECT_EQ(ok.framesRun, 12);
    EXPECT_EQ(Ticker::updates, 12);
    EXPECT_EQ(registrations, 1);

    // A full path this time, where the first run gave one relative to the content folder.
    options.scenePath = asks;
    Ticker::updates = 0;
    HeadlessResult refused = RunHeadless(options);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.error, "LoadScene: build index 5 is not in the build list (1 scenes)");
    // The refused load does not cut the run short: all 12 frames are run, and the failure shows in
    // the exit code and the error.
    EXPECT_EQ(refused.framesRun, 12);
}

}  // namespace
