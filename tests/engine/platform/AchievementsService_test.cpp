#include "engine/platform/AchievementsService.h"

#include <cmath>

#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/ScopedDataDir.h"

using namespace engine;
using testing_support::ScopedDataDir;
using testing_support::WriteFile;

namespace {
const char* kDescriptions = R"(// Comments are allowed here as in every content file.
{"achievements": [
    {"id": "first_stage", "title": "First Steps", "unachievedDescription": "Complete level 1."}, /* level 1 */
    {"id": "crush_it_10", "title": "Crush Ten", "unachievedDescription": "Stomp 10 enemies."}
]})";

// A data directory with a descriptions file in it.
struct AchievementsFixture : ::testing::Test {
    ScopedDataDir dir;
    std::string descriptions = dir.File("achievements.json");
    void SetUp() override { WriteFile(descriptions, kDescriptions); }

    // Activates and signs in, running the frame that delivers the answer.
    static void SignedIn(Engine& e, const std::string& descriptionsPath) {
        AchievementsService& a = AchievementsService::Current();
        a.Activate(descriptionsPath);
        a.SignIn(nullptr);
        e.RunFrame(0.01f);
        ASSERT_TRUE(a.IsSignedIn());
    }
};
}  // namespace

TEST_F(AchievementsFixture, SignInAnswersOnALaterFrame) {
    std::vector<std::pair<int, bool>> answers;  // (frame, success)
    Engine e;
    AchievementsService& a = AchievementsService::Current();
    a.Activate(descriptions);
    e.RunFrame(0.01f);
    a.SignIn([&](bool ok) { answers.push_back({Time::frameCount(), ok}); });
    EXPECT_TRUE(answers.empty());
    EXPECT_FALSE(a.IsSignedIn());
    EXPECT_EQ(a.userName(), "");
    e.RunFrame(0.01f);
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{2, true}}));
    EXPECT_TRUE(a.IsSignedIn());
    EXPECT_EQ(a.userName(), "Player");
    EXPECT_EQ(a.userId(), "local-player");
    EXPECT_FALSE(a.underage());
}

TEST_F(AchievementsFixture, SignInRequestedInsideAFrameAnswersInTheNext) {
    std::vector<int> frames;
    Engine e;
    AchievementsService& a = AchievementsService::Current();
    a.Activate(descriptions);
    auto* go = e.activeScene().CreateGameObject("manager");
    struct Manager final : Behaviour {
        std::vector<int>* frames = nullptr;
        void Start() override {
            AchievementsService::Current().SignIn([f = frames](bool) { f->push_back(Time::frameCount()); });
        }
    };
    go->AddComponent<Manager>()->frames = &frames;
    e.RunFrame(0.01f);  // Start asks in frame 1
    EXPECT_TRUE(frames.empty());
    e.RunFrame(0.01f);
    EXPECT_EQ(frames, (std::vector<int>{2}));
}

TEST_F(AchievementsFixture, AnswerToADestroyedOwnerIsDropped) {
    struct Manager final : Behaviour {
        int* answers = nullptr;
        void Start() override {
            AchievementsService::Current().SignIn([this](bool) { ++*answers; }, this);
            Destroy(&gameObject());  // gone at the end of this frame, before the answer
        }
    };
    int answers = 0;
    Engine e;
    AchievementsService::Current().Activate(descriptions);
    e.activeScene().CreateGameObject("manager")->AddComponent<Manager>()->answers = &answers;
    e.RunFrame(0.01f);
    e.RunFrame(0.01f);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(AchievementsService::Current().IsSignedIn());  // the sign-in itself still happened
}

TEST_F(AchievementsFixture, FailingSignInKeepsThePlayerSignedOut) {
    std::vector<bool> answers;
    Engine e;
    AchievementsService& a = AchievementsService::Current();
    a.SignIn([&](bool ok) { answers.push_back(ok); });  // not activated yet
    a.Activate(descriptions);
    a.SetSignInFails(true);
    a.SignIn([&](bool ok) { answers.push_back(ok); });
    e.RunFrame(0.01f);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_FALSE(a.IsSignedIn());
    a.ReportProgress("first_stage", 100.0, [&](bool ok) { answers.push_back(ok); });
    e.RunFrame(0.01f);
    EXPECT_EQ(answers.back(), false);
    EXPECT_TRUE(a.achievements().empty());
}

TEST_F(AchievementsFixture, ReportProgressChecksIdAndPercentage) {
    std::vector<bool> answers;
    Engine e;
    SignedIn(e, descriptions);
    AchievementsService& a = AchievementsService::Current();
    auto report = [&](const char* id, double percent) {
        a.ReportProgress(id, percent, [&](bool ok) { answers.push_back(ok); });
    };
    report("no_such_id", 100.0);
    report("first_stage", NAN);
    report("crush_it_10", 40.0);
    report("crush_it_10", 10.0);  // progress never goes back
    report("first_stage", 250.0);
    EXPECT_TRUE(answers.empty());  // answers come later
    e.RunFrame(0.01f);
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true, true, true}));
    auto list = a.achievements();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "crush_it_10");
    EXPECT_EQ(list[0].percentCompleted, 40.0);
    EXPECT_FALSE(list[0].completed);
    EXPECT_EQ(list[1].id, "first_stage");
    EXPECT_EQ(list[1].percentCompleted, 100.0);
    EXPECT_TRUE(list[1].completed);
}

// Every stomp reports the enemy achievements again: once one is complete, a report changes nothing,
// writes nothing and allocates nothing, answer included.
// A stomp reports in play: neither the first unlock nor the reports after it may allocate.
TEST_F(AchievementsFixture, ReportsInPlayAllocateNothingFromTheFirstUnlockOn) {
    Engine e;
    SignedIn(e, descriptions);
    AchievementsService& a = AchievementsService::Current();
    int answers = 0;
    const AchievementsService::ResultCallback done = [&answers](bool ok) { answers += ok; };
    alloccount::Start();
    a.ReportProgress("crush_it_10", 100.0, done);
    e.RunFrame(0.01f);
    EXPECT_EQ(alloccount::Stop(), 0) << "the first unlock";
    ASSERT_EQ(a.achievements().size(), 1u);
    EXPECT_TRUE(a.achievements()[0].completed);
    alloccount::Start();
    for (int i = 0; i < 10; ++i) {
        a.ReportProgress("crush_it_10", 100.0, done);
        e.RunFrame(0.01f);
    }
    EXPECT_EQ(alloccount::Stop(), 0);
    EXPECT_EQ(answers, 11);
}

TEST_F(AchievementsFixture, ProgressOutlivesTheEngineAndAKeyValueDeleteAll) {
    {
        Engine e;
        SignedIn(e, descriptions);
        AchievementsService::Current().ReportProgress("first_stage", 100.0, nullptr);
        AchievementsService::Current().ReportProgress("crush_it_10", 50.0, nullptr);
        KeyValueStore::Current().SetInt("Carrots", 120);
        e.RunFrame(0.01f);
        KeyValueStore::Current().DeleteAll();  // the settings panel's progress reset
        e.RunFrame(0.01f);
    }
    std::vector<AchievementsService::Achievement> loaded;
    Engine e;
    EXPECT_FALSE(KeyValueStore::Current().HasKey("Carrots"));
    EXPECT_EQ(KeyValueStore::Current().count(), 0);
    SignedIn(e, descriptions);
    AchievementsService::Current().LoadAchievements([&](const auto& list) { loaded = list; });
    e.RunFrame(0.01f);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].id, "crush_it_10");
    EXPECT_EQ(loaded[0].percentCompleted, 50.0);
    EXPECT_FALSE(loaded[0].completed);
    EXPECT_EQ(loaded[1].id, "first_stage");
    EXPECT_TRUE(loaded[1].completed);
}

TEST_F(AchievementsFixture, DescriptionsArriveLaterAndOnlyForASignedInPlayer) {
    std::vector<std::vector<AchievementsService::Description>> got;
    Engine e;
    AchievementsService& a = AchievementsService::Current();
    a.Activate(descriptions);
    ASSERT_EQ(a.descriptions().size(), 2u);
    EXPECT_EQ(a.descriptions()[1].id, "crush_it_10");
    EXPECT_EQ(a.descriptions()[1].title, "Crush Ten");
    EXPECT_EQ(a.descriptions()[1].unachievedDescription, "Stomp 10 enemies.");
    a.LoadAchievementDescriptions([&](const auto& d) { got.push_back(d); });
    a.SignIn(nullptr);
    e.RunFrame(0.01f);
    a.LoadAchievementDescriptions([&](const auto& d) { got.push_back(d); });
    EXPECT_EQ(got.size(), 1u);
    e.RunFrame(0.01f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].empty());  // asked before the player was signed in
    EXPECT_EQ(got[1].size(), 2u);
}

TEST_F(AchievementsFixture, BadDescriptionFilesAreReportedAndLoadNothing) {
    struct Case {
        const char* name;
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {"syntax error", "{\"achievements\": [\n  {\"id\": }]}", "line 2, column"},
        {"missing list", "{}", "/achievements: expected an array"},
        {"not an object", "[]",
         ": wrong type: expected the achievements {\"achievements\": [...]}, got array"},
        {"key given twice",
         R"({"achievements": [{"id": "a", "title": "t", "unachievedDescription": "d", "title": "u"}]})",
         ": /achievements/0/title: key given twice"},
        {"missing title", R"({"achievements": [{"id": "a", "unachievedDescription": "d"}]})",
         "/achievements/0/title: expected a string"},
        {"wrong type", R"({"achievements": [{"id": 5, "title": "t", "unachievedDescription": "d"}]})",
         "/achievements/0/id: expected a string"},
        {"duplicate id",
         R"({"achievements": [{"id": "a", "title": "t", "unachievedDescription": "d"},
                              {"id": "a", "title": "u", "unachievedDescription": "e"}]})",
         "/achievements/1/id: duplicate identifier \"a\""},
        {"misspelt field", R"({"achievements": [{"id": "a", "title": "t", "unachieved_description": "d"}]})",
         "/achievements/0/unachieved_description: unknown field"},
    };
    Engine e;
    AchievementsService& a = AchievementsService::Current();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(descriptions, c.json);
        a.Activate(descriptions);  // replaces the earlier list
        LogCapture log;
        a.Activate(descriptions);
        EXPECT_TRUE(a.descriptions().empty());
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, Log::Level::Error);
        EXPECT_NE(log.lines()[0].text.find(descriptions), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.message), std::string::npos) << log.lines()[0].text;
    }
    LogCapture log;
    a.Activate(dir.File("missing.json"));
    EXPECT_TRUE(log.Contains("cannot open"));
    EXPECT_TRUE(a.descriptions().empty());
}

TEST_F(AchievementsFixture, TheGamesContentFileLoads) {
    Engine e;
    LogCapture log;
    AchievementsService::Current().Activate();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(AchievementsService::Current().descriptions().empty());
}

TEST_F(AchievementsFixture, OverlayFlagForTheFrontEnd) {
    Engine e;
    AchievementsService& a = AchievementsService::Current();
    EXPECT_FALSE(a.overlayVisible());
    a.ShowAchievementsUI();
    e.RunFrame(0.01f);
    EXPECT_TRUE(a.overlayVisible());  // stays until the front end closes it
    a.HideAchievementsUI();
    EXPECT_FALSE(a.overlayVisible());
}
