/*
 * Checks the stored form of a best run: encoding and decoding, the reasons given for refusing bad
 * bytes, the tap list text and the time format. The tests share one sample run, which is either
 * sent through Encode and Decode unchanged or altered first, as a run or as bytes, to break a
 * single rule. Decode is told which level is expected and reports failure through its result and a
 * message. The refusal cases match parts of those messages, so rewording one in the decoder breaks
 * them here.
 */
#include "game/level/BestRun.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/TapList.h"
#include "engine/platform/ScopedDataDir.h"

using game::BestRun;

namespace {

// A short run with a continue in it: the rabbit falls far and is put back at its flag, which no
// 16-bit step holds.
BestRun SampleRun() {
    BestRun r;
    r.level = 7;
    r.frames = 6;
    // The gap of two frames between 30 and 32 is accepted, while the refusal test's 2 and 3, one
    // frame apart, are not.
    r.taps = {2, 30, 32};
    r.keys = {{20, engine::Key::Escape}, {25, engine::Key::Enter}};
    // Seven positions for six frames: the track holds the starting point as well as one position a
    // frame. The flags below run in step with it, one set for each position.
    r.track = {{36.1f, 18.2f},   {37.6f, 18.2f},   {39.1f, 25.0f}, {39.1f, -5000.0f},
               {1200.5f, 90.0f}, {1202.0f, 90.0f}, {-3.3f, 0.004f}};
    r.flags = {BestRun::FaceRight | BestRun::Ground,
               BestRun::FaceRight,
               0,
               BestRun::Dead,
               0,
               BestRun::Ground,
               BestRun::WallSlide};
    return r;
}

// Returns the decoder's reason, or "accepted", which matches none of the expected messages and so
// fails the case that got through.
std::string Refusal(std::string_view bytes, int level = 7) {
    BestRun out;
    // A value no valid run has, so the check below notices if a failed decode has written to its
    // output.
    out.frames = -1;
    std::string why;
    if (BestRun::Decode(bytes, level, out, why)) return "accepted";
    EXPECT_EQ(out.frames, -1) << "a refused run changed the output";
    return why;
}

}  // namespace

TEST(BestRun, ARunReadsBackWithItsTrackWithinAFiveHundredthOfAUnit) {
    const BestRun r = SampleRun();
    BestRun back;
    std::string why;
    ASSERT_TRUE(BestRun::Decode(r.Encode(), 7, back, why)) << why;
    EXPECT_EQ(back.level, 7);
    EXPECT_EQ(back.frames, 6);
    EXPECT_EQ(back.taps, r.taps);
    ASSERT_EQ(back.keys.size(), 2u);
    EXPECT_EQ(back.keys[0].frame, 20);
    EXPECT_EQ(back.keys[0].key, engine::Key::Escape);
    EXPECT_EQ(back.keys[1].key, engine::Key::Enter);
    EXPECT_EQ(back.flags, r.flags);
    ASSERT_EQ(back.track.size(), r.track.size());
    for (size_t i = 0; i < r.track.size(); ++i) {
        // Half of 1/256 is the largest error left by rounding to the nearest 1/256 of a unit,
        // about 0.002; the extra 1e-4 allows for float arithmetic.
        EXPECT_NEAR(back.track[i].x, r.track[i].x, 0.5f / 256 + 1e-4f) << i;
        EXPECT_NEAR(back.track[i].y, r.track[i].y, 0.5f / 256 + 1e-4f) << i;
    }
}

TEST(BestRun, ADamagedOrForeignRunIsRefusedSayingWhy) {
    const std::string good = SampleRun().Encode();
    // Bytes 4 and 5 hold the format version, low byte first. The checksum is not renewed here, yet
    // the expected message names the version, so the decoder has to look at the version before the
    // checksum.
    auto withVersion = [&](uint16_t v) {
        std::string b = good;
        b[4] = static_cast<char>(v & 0xff);
        b[5] = static_cast<char>(v >> 8);
        return b;
    };
    // Encode writes these broken runs without complaint. Their bytes are whole and their checksum
    // fits, so Decode gets as far as the rule each one breaks.
    BestRun outOfOrder = SampleRun();
    outOfOrder.taps = {30, 2, 32};
    BestRun tooClose = SampleRun();
    tooClose.taps = {2, 3};
    BestRun keysBack = SampleRun();
    keysBack.keys = {{25, engine::Key::Enter}, {20, engine::Key::Escape}};
    BestRun shortTrack = SampleRun();
    shortTrack.track.pop_back();
    BestRun noTime = SampleRun();
    noTime.frames = 0;
    // One position fits zero frames, which leaves the missing time as the only thing to refuse.
    noTime.track.resize(1);

    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
        int level = 7;
    };
    const Case cases[] = {
        {"empty", "", "cut short"},
        {"cut after the header", good.substr(0, 12), "damaged or cut short"},
        {"cut in the track", good.substr(0, good.size() - 9), "damaged or cut short"},
        {"one byte short", good.substr(0, good.size() - 1), "damaged or cut short"},
        {"a byte flipped",
         [&] {
             // The length stays the same, so only the checksum can tell that this byte changed.
             std::string b = good;
             b[20] = static_cast<char>(b[20] ^ 0x10);
             return b;
         }(),
         "checksum"},
        {"bytes after it", good + "xx", "damaged or cut short"},
        {"not a run", "PK\x03\x04 some other file", "not a run of this game"},
        {"another format version", withVersion(2), "format version 2"},
        {"another level's run", good, "a run of level 7, not of level 8", 8},
        {"taps out of order", outOfOrder.Encode(), "taps out of order at tap 2"},
        {"taps a frame apart", tooClose.Encode(), "taps out of order at tap 2"},
        {"keys out of order", keysBack.Encode(), "keys out of order at key 2"},
        {"a track that does not fit the time", shortTrack.Encode(), "a track of 6 frames for a time of 6"},
        {"no time", noTime.Encode(), "a time of 0 frames"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string why = Refusal(c.bytes, c.level);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(BestRun, TheTapListTextIsATapListThatReadsBackTheSameRun) {
    testing_support::ScopedDataDir dir;
    const BestRun r = SampleRun();
    const std::string path = dir.File("best.taps");
    testing_support::WriteFile(path, r.TapListText());
    std::vector<int> taps;
    std::vector<engine::TapListKey> keys;
    std::string error;
    ASSERT_TRUE(engine::ReadTapList(path, taps, keys, &error)) << error;
    EXPECT_EQ(taps, r.taps);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].frame, 20);
    EXPECT_EQ(keys[0].key, engine::Key::Escape);
    EXPECT_EQ(keys[1].frame, 25);
    EXPECT_EQ(keys[1].key, engine::Key::Enter);
    // The plain reader (the level bot's) refuses key lines rather than dropping them.
    EXPECT_TRUE(engine::ReadTapList(path, &error).empty());
    EXPECT_NE(error.find("key lines"), std::string::npos) << error;
}

// Frames count sixtieths of a second, rounded to the nearest hundredth: 1 frame is 0.0167 s and
// shows as 0.02, 2776 are 46.267 s and show as 46.27. Minutes are not split off, so 36000 frames
// read 600.00.
TEST(BestRun, TimesShowAsSecondsWithHundredths) {
    struct Case {
        int frames;
        const char* text;
    };
    for (const Case& c : {Case{1, "0.02"}, Case{60, "1.00"}, Case{61, "1.02"}, Case{2776, "46.27"},
                          Case{3599, "59.98"}, Case{36000, "600.00"}})
        EXPECT_EQ(BestRun::FormatTime(c.frames), c.text) << c.frames;
}
