#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/TapList.h"

namespace {

std::string Write(const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / "quickhop_taplist_test.taps";
    std::ofstream(path) << text;
    return path.string();
}

}  // namespace

TEST(TapList, ReadsFramesAndSkipsCommentsAndBlankLines) {
    std::string error;
    auto taps = engine::ReadTapList(Write("# level 1\n\n5\n  7   # the air jump\n40\n"), &error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(taps, (std::vector<int>{5, 7, 40}));
}

TEST(TapList, RefusesABadLineNamingIt) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (const Case& c : {Case{"5\nsix\n", "line 2: 'six' is not a frame number"},
                          Case{"5\n6\n", "line 2: expected one frame number"},  // no release between
                          Case{"5 9\n", "line 1: expected one frame number"}, Case{"0\n", "line 1: expected"},
                          Case{"9\n4\n", "line 2: expected"}}) {
        std::string error;
        EXPECT_TRUE(engine::ReadTapList(Write(c.text), &error).empty()) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(engine::ReadTapList("/nonexistent/level.taps", &error).empty());
    EXPECT_EQ(error, "/nonexistent/level.taps: cannot open");
}
