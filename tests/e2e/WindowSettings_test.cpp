/*
 * Saves window settings to a file under the temporary folder, loads them back, then puts
 * hand-written text, damaged text and finally a folder at that same path to see what Load makes of
 * each. Every load goes into a fresh object, so values from an earlier one cannot pass for
 * defaults. The order matters: Save creates the folder that the later writes need.
 */
#include "render/WindowSettings.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

TEST(WindowSettings, RoundTripAndBadFilesKeepTheDefaults) {
    // The process id keeps test programs running at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("quickhop_settings_" + std::to_string(::getpid()));
    fs::path file = dir / "sub" / "window.json";
    render::WindowSettings s;
    s.width = 1600;
    s.height = 900;
    s.fullscreen = true;
    ASSERT_TRUE(s.Save(file.string()));  // creates the folder
    render::WindowSettings back;
    ASSERT_TRUE(back.Load(file.string()));
    EXPECT_EQ(back.width, 1600);
    EXPECT_EQ(back.height, 900);
    EXPECT_TRUE(back.fullscreen);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    std::ofstream(file) << "// written by hand\n{\"width\": 800, /* small */ \"height\": 600}";
    render::WindowSettings edited;
    ASSERT_TRUE(edited.Load(file.string()));
    EXPECT_EQ(edited.width, 800);

    // A damaged file is one warning naming it, and the window opens at its defaults.
    for (const char* text :
         {"", "{", "[]", R"({"width": "wide", "height": 720})", R"({"width": 20, "height": 720})",
          R"({"width": 1280, "height": 99999})", R"({"height": 720})", R"({"width": 1e999, "height": 720})",
          R"({"width": 1280, "width": 1600, "height": 720})"}) {
        // The unnamed stream closes at the end of this statement, so the text is written out
        // before Load reads it.
        std::ofstream(file) << text;
        render::WindowSettings d;
        engine::LogCapture log;
        EXPECT_FALSE(d.Load(file.string())) << text;
        EXPECT_EQ(d.width, 1280) << text;
        EXPECT_EQ(d.height, 720) << text;
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_EQ(log.lines()[0].level, engine::Log::Level::Warning);
        // A search from position 0 backwards can only match at the start, so this tests for a
        // prefix.
        EXPECT_EQ(log.lines()[0].text.rfind(file.string() + ": ", 0), 0u) << log.lines()[0].text;
    }
    fs::remove(file);
    fs::create_directory(file);
    {
        engine::LogCapture log;
        EXPECT_FALSE(render::WindowSettings{}.Load(file.string()));
        EXPECT_TRUE(log.Contains(": cannot open file: it is a folder"));
    }
    engine::LogCapture quiet;
    EXPECT_FALSE(render::WindowSettings{}.Load((dir / "missing.json").string()));
    EXPECT_TRUE(quiet.lines().empty()) << "a first start has no settings yet: nothing to report";
    fs::remove_all(dir);
}
