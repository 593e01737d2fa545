#include "engine/platform/AnalyticsService.h"

#include <regex>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/ScopedDataDir.h"

using namespace engine;
using testing_support::ReadFile;
using testing_support::ScopedDataDir;
using testing_support::WriteFile;
using Status = AnalyticsService::ProgressionStatus;

namespace {
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}
}  // namespace

TEST(AnalyticsService, ProgressionEventsAppendOneJsonLineEach) {
    ScopedDataDir dir;
    {
        Engine e;
        AnalyticsService& a = AnalyticsService::Current();
        EXPECT_EQ(a.path(), dir.File("analytics.jsonl"));
        a.Initialize();
        LogCapture log;
        a.ProgressionEvent(Status::Start, "level 3", 40);
        a.ProgressionEvent(Status::Fail, "level 3", 40);
        a.ProgressionEvent(Status::Complete, "level 3", 45);
        EXPECT_EQ(log.lines().size(), 3u);
        EXPECT_TRUE(log.Contains("Complete level 3"));
        // Each line is on disk as soon as it is sent.
        EXPECT_EQ(Lines(ReadFile(a.path())).size(), 3u);
    }
    {
        Engine e;  // a later run appends
        AnalyticsService::Current().Initialize();
        AnalyticsService::Current().ProgressionEvent(Status::Start, "level 4", -7);
    }
    std::string text = ReadFile(dir.File("analytics.jsonl"));
    ASSERT_EQ(text.back(), '\n');
    std::vector<std::string> lines = Lines(text);
    ASSERT_EQ(lines.size(), 4u);
    const std::tuple<const char*, const char*, int> expected[] = {{"Start", "level 3", 40},
                                                                  {"Fail", "level 3", 40},
                                                                  {"Complete", "level 3", 45},
                                                                  {"Start", "level 4", -7}};
    const std::regex isoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].rfind("{\"time\":", 0), 0u);  // fields in the documented order
        nlohmann::json j = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(j.size(), 4u);
        EXPECT_EQ(j["status"], std::get<0>(expected[i]));
        EXPECT_EQ(j["name"], std::get<1>(expected[i]));
        EXPECT_EQ(j["score"], std::get<2>(expected[i]));
        EXPECT_TRUE(std::regex_match(j["time"].get<std::string>(), isoTime)) << j["time"];
    }
}

TEST(AnalyticsService, EventsBeforeInitializeAreDropped) {
    ScopedDataDir dir;
    Engine e;
    AnalyticsService& a = AnalyticsService::Current();
    LogCapture log;
    a.ProgressionEvent(Status::Start, "level 1", 0);
    EXPECT_TRUE(log.Contains("not initialised"));
    EXPECT_TRUE(a.lines().empty());
    a.Initialize();
    a.Initialize();  // a second GA_Init-style call changes nothing
    a.ProgressionEvent(Status::Start, "level 1", 0);
    EXPECT_EQ(Lines(ReadFile(a.path())).size(), 1u);
}

TEST(AnalyticsService, OddNamesAndATornLastLineStillGiveWholeLines) {
    ScopedDataDir dir;
    WriteFile(dir.File("analytics.jsonl"),
              "{\"time\":\"2024-01-01T00:00:00.000Z\",\"sta");  // cut by a full disk
    Engine e;
    AnalyticsService& a = AnalyticsService::Current();
    a.Initialize();
    a.ProgressionEvent(Status::Complete, "level \"5\"\n\xF0\x9F\x90\x87", 1);
    a.ProgressionEvent(Status::Fail, "bad \xC3 utf8", 2);  // replaced, never thrown
    std::vector<std::string> lines = Lines(ReadFile(a.path()));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(nlohmann::json::parse(lines[1])["name"], "level \"5\"\n\xF0\x9F\x90\x87");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["name"], "bad \xEF\xBF\xBD utf8");
}

TEST(AnalyticsService, HeadlessKeepsLinesInMemory) {
    ASSERT_FALSE(Paths::HasDataDirectory());
    Engine e;
    AnalyticsService& a = AnalyticsService::Current();
    a.Initialize();
    a.ProgressionEvent(Status::Complete, "level 2", 9);
    EXPECT_TRUE(a.path().empty());
    ASSERT_EQ(a.lines().size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(a.lines()[0])["score"], 9);
}
