#include "render/WindowSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(WindowSettings, RoundTripAndBadFilesKeepTheDefaults) {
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

    for (const char* text :
         {"", "{", "[]", R"({"width": "wide", "height": 720})", R"({"width": 20, "height": 720})",
          R"({"width": 1280, "height": 99999})", R"({"height": 720})"}) {
        std::ofstream(file) << text;
        render::WindowSettings d;
        EXPECT_FALSE(d.Load(file.string())) << text;
        EXPECT_EQ(d.width, 1280) << text;
        EXPECT_EQ(d.height, 720) << text;
    }
    EXPECT_FALSE(render::WindowSettings{}.Load((dir / "missing.json").string()));
    fs::remove_all(dir);
}
