/*
 * Checks the reader of tap lists, which hold one frame number per line and, in the longer form,
 * key lines as well. Each case is written to a real file and read back, since ReadTapList takes a
 * path. One overload returns just the taps; the other fills taps and keys and returns whether the
 * list was accepted.
 */
#include "engine/input/TapList.h"

#include <gtest/gtest.h>

#include "engine/platform/ScopedDataDir.h"

namespace {

// Each test writes into a folder of its own: the tests run in parallel.
std::string Write(const testing_support::ScopedDataDir& dir, const std::string& text) {
    std::string path = dir.File("level.taps");
    testing_support::WriteFile(path, text);
    return path;
}

}  // namespace

TEST(TapList, ReadsFramesAndSkipsCommentsAndBlankLines) {
    testing_support::ScopedDataDir dir;
    std::string error;
    auto taps = engine::ReadTapList(Write(dir, "# level 1\n\n5\n  7   # the air jump\n40\n"), &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(taps, (std::vector<int>{5, 7, 40}));
}

TEST(TapList, RefusesABadLineNamingIt) {
    testing_support::ScopedDataDir dir;
    struct Case {
        const char* text;
        const char* says;
    };
    // Frames must start at 1, rise, and leave a gap for the release: 5 then 6 is refused, as is 9
    // then 4.
    for (const Case& c : {Case{"5\nsix\n", "line 2: 'six' is not a frame number"},
                          Case{"5\n6\n", "line 2: expected one frame number"},  // no release between
                          Case{"5 9\n", "line 1: expected one frame number"}, Case{"0\n", "line 1: expected"},
                          Case{"9\n4\n", "line 2: expected"}}) {
        std::string error;
        // One bad line refuses the whole list, so the good 5 ahead of 'six' is not returned
        // either.
        EXPECT_TRUE(engine::ReadTapList(Write(dir, c.text), &error).empty()) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(engine::ReadTapList("/nonexistent/level.taps", &error).empty());
    EXPECT_EQ(error, "/nonexistent/level.taps: cannot open file");
    // A folder given for a tap list is refused, not read as a run without taps.
    error.clear();
    EXPECT_TRUE(engine::ReadTapList(dir.path(), &error).empty());
    EXPECT_EQ(error, dir.path() + ": cannot open file: it is a folder");
}

TEST(TapList, ReadsKeyLinesBesideTheTapsAndRefusesBadOnes) {
    testing_support::ScopedDataDir dir;
    std::vector<int> taps;
    std::vector<engine::TapListKey> keys;
    std::string error;
    ASSERT_TRUE(engine::ReadTapList(Write(dir, "2\n40 key Escape\n50 key Enter # resume\n50\n90\n"), taps,
                                    keys, &error))
        << error;
    // A tap and a key may share a frame: 50 appears both as a tap and as the frame of Enter.
    EXPECT_EQ(taps, (std::vector<int>{2, 50, 90}));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].frame, 40);
    EXPECT_EQ(keys[0].key, engine::Key::Escape);
    EXPECT_EQ(keys[1].key, engine::Key::Enter);
    struct Case {
        const char* text;
        const char* says;
    };
    for (const Case& c :
         {Case{"5 key\n", "line 1: expected one frame number, or <frame> key <Name>"},
          Case{"5 key Nope\n", "line 1: unknown key 'Nope'"}, Case{"5 key Enter Enter\n", "line 1: expected"},
          Case{"5 tap\n", "line 1: expected"}, Case{"9 key Enter\n4 key Enter\n", "line 2: a key's frame"},
          Case{"0 key Enter\n", "line 1: a key's frame"}}) {
        EXPECT_FALSE(engine::ReadTapList(Write(dir, c.text), taps, keys, &error)) << c.text;
        // The vectors still hold the three taps and two keys of the good read when the first case
        // runs, so a refused read has to empty them. The same goes for the good line before a bad
        // one, as in 9 then 4.
        EXPECT_TRUE(taps.empty() && keys.empty()) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}
