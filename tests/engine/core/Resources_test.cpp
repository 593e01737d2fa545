/*
 * Writes small SVG texts to disk and checks what ReadSvgSize makes of them: the size, the raster
 * scale on the root, and the error for a refused file. The fixture creates a temporary folder
 * before each test and deletes it afterwards; Write puts a text there and returns the path for the
 * reader. Each test walks a table, with a trace that ties a failure to its row.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

using namespace engine;

namespace {
// A folder of its own for each test (removed at the end), so that tests run side by side.
class SvgFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string;
        // afterwards it holds the real path.
        std::string pattern = (std::filesystem::temp_directory_path() / "quickhop-svg-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string& text) {
        const std::string path = folder + "/art" + std::to_string(++files) + ".svg";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a reader opens it.
        std::ofstream(path) << text;
        return path;
    }
    std::string folder;
    int files = 0;
};
}  // namespace

TEST_F(SvgFiles, TheSizeComesFromWidthAndHeightElseTheViewBox) {
    struct Case {
        const char* what;
        const char* text;
        Vec2 size;
    };
    // Width and height count as a pair: with width 0 and height 5 the height is dropped too, and
    // the view box 0 0 8 4 gives 8 by 4.
    const Case cases[] = {
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="18">)", {36, 18}},
        {"spaces around the equals sign and new lines",
         "<?xml version=\"1.0\"?>\n<svg\n  width = \"12.5\"\theight=\"7\"\n>",
         {12.5f, 7}},
        {"units after the number", R"(<svg width="20px" height="10px">)", {20, 10}},
        {"only a view box", R"(<svg viewBox="0 0 64 32" xmlns="http://www.w3.org/2000/svg">)", {64, 32}},
        {"a zero width falls back on the view box",
         R"(<svg width="0" height="5" viewBox="0 0 8 4">)",
         {8, 4}},
        {"names that merely end in width or height are not them",
         R"(<svg stroke-width="3" line-height="9" viewBox="0 0 10 20">)",
         {10, 20}},
        {"a name inside another value is not the attribute",
         R"(<svg data="width="1" width="5" height="6">)",
         {5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec2 size{};
        std::string error;
        ASSERT_TRUE(ReadSvgSize(Write(c.text), size, error)) << error;
        EXPECT_FLOAT_EQ(size.x, c.size.x);
        EXPECT_FLOAT_EQ(size.y, c.size.y);
    }
}

TEST_F(SvgFiles, PicturesWithoutASizeOrNotSvgAreRefusedWithTheirName) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg">)", "SVG has no width/height or viewBox"},
        {R"(<svg viewBox="0 0 ten 4">)", "SVG has no width/height or viewBox"},
        {"<html><body></body></html>", "not an SVG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = Write(c.text);
        Vec2 size{};
        std::string error;
        EXPECT_FALSE(ReadSvgSize(path, size, error));
        EXPECT_EQ(error, path + ": " + c.problem);
    }
    Vec2 size{};
    std::string error;
    // A file that cannot be opened has its own wording, with the path last instead of first.
    EXPECT_FALSE(ReadSvgSize(folder + "/missing.svg", size, error));
    EXPECT_EQ(error, "cannot open " + folder + "/missing.svg");
}

TEST_F(SvgFiles, ARasterScaleOnTheRootIsReadAndCheckedAndDefaultsToOne) {
    struct Case {
        const char* root;
        bool ok;
        float scale;
    };
    const Case cases[] = {
        {R"(<svg width="4" height="2">)", true, 1.0f},
        {R"(<svg width="4" height="2" data-raster-scale="0.25">)", true, 0.25f},
        {R"(<svg width="4" height="2" data-raster-scale="1">)", true, 1.0f},
        {R"(<svg width="4" height="2" data-raster-scale="0">)", false, 0},
        {R"(<svg width="4" height="2" data-raster-scale="1.5">)", false, 0},
        {R"(<svg width="4" height="2" data-raster-scale="half">)", false, 0},
        {R"(<svg width="4" height="2" data-raster-scale="0.5x">)", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.root);
        const std::string path = Write(c.root);
        Vec2 size{};
        // Starts at a value no case expects, so the rows expecting 1 pass only if the reader
        // really stores the default.
        float scale = -1;
        std::string error;
        EXPECT_EQ(ReadSvgSize(path, size, scale, error), c.ok) << error;
        if (c.ok) {
            EXPECT_FLOAT_EQ(scale, c.scale);
        } else {
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // message may go on after these words.
            EXPECT_EQ(error.rfind(path + ": data-raster-scale must be a number above 0 and at most 1", 0), 0u)
                << error;
        }
    }
}
