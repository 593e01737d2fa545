// The level map tool draws a whole level with a recorded run over it.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "Picture.h"
#include "ProcessRunner.h"
#include "engine/core/Resources.h"

TEST(LevelMap, DrawsTheWholeLevelWithItsRecordedRunOverIt) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quickhop-levelmap-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string out = (dir / "level1.png").string();
    e2e::ProcessResult r =
        e2e::RunProcess({QUICKHOP_LEVELMAP, "--level", "1", "--scale", "0.5", "--rows", "2", "--taps",
                         std::string(QUICKHOP_TEST_DIR) + "/e2e/levels/level1.taps", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("level 1: portal at frame"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("3 keys"), std::string::npos) << r.output;
    Picture map(out);
    ASSERT_TRUE(map.ok());
    // The whole map, tiles of 18 units and a tile of margin all round, at half a pixel per unit, in
    // two strips one above the other.
    std::ifstream in(engine::Resources::ContentPath("levels/level1.json"));
    const auto level = nlohmann::json::parse(in, nullptr, true, true);
    const int columns = static_cast<int>(level["map"][0].get<std::string>().size());
    const int lines = static_cast<int>(level["map"].size());
    EXPECT_EQ(map.width(), ((columns * 18 + 36) / 2 + 1) / 2);
    EXPECT_EQ(map.height(), 2 * ((lines * 18 + 36) / 2) + 6);
    // The path and its marks are drawn over the map: the run's white line and orange taps show.
    const std::set<uint32_t> colours = map.Colours(0, 0, map.width(), map.height(), 1);
    EXPECT_TRUE(colours.count(0xFFFFFF)) << "no path";
    EXPECT_TRUE(colours.count(0xFF8C00)) << "no taps";
    std::filesystem::remove_all(dir);

    // A level that does not exist is refused with one line.
    r = e2e::RunProcess({QUICKHOP_LEVELMAP, "--level", "54", "--out", out});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("levelmap: "), std::string::npos) << r.output;
}
