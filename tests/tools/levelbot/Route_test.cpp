// The level bot's route files: every line is read exactly or refused with its file and line, so a
// typo never turns into a silent waypoint, and a run from a checkpoint follows the lines after it.
#include "Route.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e/ProcessRunner.h"

using levelbot::Route;
using Kind = Route::Waypoint::Kind;

// Nine lines carry text but five waypoints result: the comment line yields nothing and the two
// checkpoints go into a list of their own. The sample also covers leading spaces, a comment after
// the values, a negative fraction and an exponent, with 3e2 read as 300.
TEST(Route, ReadsEveryKindWithCommentsAndBlankLines) {
    Route r;
    std::string error;
    ASSERT_TRUE(
        r.Parse("# level 9\n"
                "key 1044 153   # the first key\n"
                "\n"
                "wp -12.5 3e2\n"
                "checkpoint 1\n"
                "  key 1467 153\n"
                "checkpoint 2\n"
                "stomp Walker3\n"
                "portal\n",
                "level9.route", error))
        << error;
    const auto& w = r.waypoints();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0].kind, Kind::Key);
    EXPECT_EQ(w[0].pos, (engine::Vec2{1044, 153}));
    EXPECT_EQ(w[0].line, 2);
    EXPECT_EQ(w[1].kind, Kind::Place);
    EXPECT_EQ(w[1].pos, (engine::Vec2{-12.5f, 300}));
    EXPECT_EQ(w[2].kind, Kind::Key);
    EXPECT_EQ(w[3].kind, Kind::Stomp);
    EXPECT_EQ(w[3].enemy, "Walker3");
    EXPECT_EQ(w[4].kind, Kind::Portal);
    EXPECT_EQ(r.checkpoints(), (std::vector<int>{1, 2}));

    // `After(1)` gives the waypoints below that checkpoint and runs on past checkpoint 2: key,
    // stomp and portal.
    std::vector<Route::Waypoint> after;
    ASSERT_TRUE(r.After(1, after, error)) << error;
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].line, 6);
    EXPECT_EQ(after[2].kind, Kind::Portal);
    // The same vector is passed again and must come back with two entries, not five, so earlier
    // contents are replaced.
    ASSERT_TRUE(r.After(2, after, error)) << error;
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].kind, Kind::Stomp);

    // Number 3 is one a file may use, but this file does not place it. The message carries the
    // name handed to `Parse`.
    EXPECT_FALSE(r.After(3, after, error));
    EXPECT_EQ(error, "level9.route: no line 'checkpoint 3' says where the run from it starts");
}

TEST(Route, RefusesALineItCannotReadNamingFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Faults in a line name the file and the line, while a text without waypoints names just the
    // file. Kinds are case-sensitive, a number must use up its whole word ("2x" is refused) and be
    // a real value ("nan" is refused), and surplus words are quoted back.
    const Case cases[] = {
        {"key 1 2\nwaypoint 3 4\nportal\n",
         "r.route:2: unknown kind 'waypoint' (wp x y, key x y, stomp NAME, checkpoint n or portal)"},
        {"Key 1 2\nportal\n",
         "r.route:1: unknown kind 'Key' (wp x y, key x y, stomp NAME, checkpoint n or portal)"},
        {"key 1\nportal\n", "r.route:1: key needs two numbers, x and y in world units"},
        {"wp\n", "r.route:1: wp needs two numbers, x and y in world units"},
        {"wp 1 y\n", "r.route:1: wp needs two numbers, x and y in world units"},
        {"wp 1 2x\n", "r.route:1: wp needs two numbers, x and y in world units"},
        {"wp nan 2\n", "r.route:1: wp needs two numbers, x and y in world units"},
        {"wp 1 2 3\n", "r.route:1: unexpected '3' after wp"},
        {"key 1 2\nportal now\n", "r.route:2: unexpected 'now' after portal"},
        {"stomp\nportal\n", "r.route:1: stomp needs the enemy's object name"},
        {"stomp Walker1 Walker2\nportal\n", "r.route:1: unexpected 'Walker2' after stomp"},
        {"checkpoint\nportal\n", "r.route:1: checkpoint needs its number, 1 to 3"},
        {"checkpoint 4\nportal\n", "r.route:1: checkpoint needs its number, 1 to 3"},
        {"checkpoint 1.5\nportal\n", "r.route:1: checkpoint needs its number, 1 to 3"},
        {"checkpoint 1 2\nportal\n", "r.route:1: unexpected '2' after checkpoint"},
        {"checkpoint 1\nwp 1 2\ncheckpoint 1\nportal\n", "r.route:3: checkpoint 1 is placed twice"},
        {"# nothing\n\n", "r.route: no waypoints"},
        {"checkpoint 1\n", "r.route: no waypoints"},
    };
    for (const Case& c : cases) {
        Route r;
        std::string error;
        EXPECT_FALSE(r.Parse(c.text, "r.route", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        // A refused text leaves no partial route behind: in the first case "key 1 2" was good, yet
        // the list must be empty.
        EXPECT_TRUE(r.waypoints().empty()) << c.text;
    }
}

// `Parse` accepts a checkpoint on the last line, because the route as a whole has waypoints. The
// failure comes when a run from it is asked for, with a message different from the one for a
// checkpoint that was never placed.
TEST(Route, ACheckpointWithNothingAfterItHasNoRun) {
    Route r;
    std::string error;
    ASSERT_TRUE(r.Parse("key 1 2\nportal\ncheckpoint 2\n", "r.route", error)) << error;
    std::vector<Route::Waypoint> after;
    EXPECT_FALSE(r.After(2, after, error));
    EXPECT_EQ(error, "r.route: nothing follows checkpoint 2");
}

// Nothing was read here, so the message has the path but no line number.
TEST(Route, AMissingFileIsNamed) {
    Route r;
    std::string error;
    EXPECT_FALSE(r.Read("/nonexistent/level1.route", error));
    EXPECT_EQ(error, "/nonexistent/level1.route: cannot read the route file");
}

// The bot itself stops on such a line with the one-line message and exit code 2, before it
// searches anything.
TEST(LevelbotRoute, ABadLineStopsTheBotWithItsPlace) {
    // The process id in the directory name keeps test processes that run at the same time out of
    // each other's files.
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("levelbot_route_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string route = (dir / "bad.route").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the bot opens it.
    std::ofstream(route) << "key 1044 153\nkye 1467 153\nportal\n";
    auto run = e2e::RunProcess({LEVELBOT_BINARY, "--level", "1", "--route", route, "--out",
                                (dir / "out.taps").string(), "--jobs", "1"});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // Compares the complete output, so the bot may print nothing besides this one line.
    EXPECT_EQ(run.output,
              route + ":2: unknown kind 'kye' (wp x y, key x y, stomp NAME, checkpoint n or portal)\n");
    // With no output file, a script that runs the bot cannot mistake the failed run for a finished
    // one.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.taps"));
    std::filesystem::remove_all(dir);
}
