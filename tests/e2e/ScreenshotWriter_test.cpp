#include "render/ScreenshotWriter.h"

#include <gtest/gtest.h>

using render::ScreenshotWriter;

TEST(ScreenshotWriter, CapturesStayInsideTheConfiguredFolder) {
    struct Case {
        const char* requested;
        const char* expected;  // empty: refused
    } cases[] = {
        {"screenshot_iPhone_2024_3_7_14_3_5.png", "/shots/screenshot_iPhone_2024_3_7_14_3_5.png"},
        {"/home/someone/Pictures/screenshot_iPhone_1.png", "/shots/screenshot_iPhone_1.png"},
        {"../../etc/passwd", "/shots/passwd.png"},  // only the name counts: it cannot climb out
        {"C:\\Users\\x\\shot.PNG", "/shots/shot.PNG"},
        {"shot", "/shots/shot.png"},
        {"dir/..", ""},
        {"a..b.png", ""},
        {"dir/", ""},
        {"", ""},
        {".", ""},
        {"bad\nname.png", ""},
    };
    for (auto& c : cases) {
        std::string error;
        std::string path = ScreenshotWriter::TargetPath("/shots", c.requested, error);
        EXPECT_EQ(path, c.expected) << c.requested;
        EXPECT_EQ(error.empty(), !path.empty()) << c.requested << ": " << error;
    }
    std::string error;
    EXPECT_EQ(ScreenshotWriter::TargetPath("", "shot.png", error), "");
    EXPECT_FALSE(error.empty());
}
