/*
 * Checks which achievements and progression events the game reports, using an engine stepped by
 * hand, the current achievements and analytics services, and captured log lines. Services builds
 * the engine, the store with the player's counts and the manager, which signs in from its Start.
 * Sign-in and reports are answered on later frames, so tests step frames both before and after a
 * report. Results are read back from the ids the service holds as completed, from the log, or from
 * the recorded analytics lines.
 */
#include "game/services/AchivementsManager.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/AchievementsService.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/Paths.h"
#include "game/services/GA_Init.h"
#include "game/services/GPGContainer.h"
#include "game/services/ProgressionEvents.h"
#include "game/services/SavingScript.h"

using engine::AchievementsService;
using engine::Engine;
using engine::LogCapture;
using game::AchivementsManager;
using game::GPGContainer;
using game::SavingScript;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Services {
    Engine e;
    // The scene in e owns both components. These are plain pointers, so once the manager's object
    // is destroyed, manager must not be used again.
    SavingScript* store = nullptr;
    AchivementsManager* manager = nullptr;

    explicit Services(bool signInFails = false) {
        // Has to be set before the first frame, because the manager signs in from its Start.
        AchievementsService::Current().SetSignInFails(signInFails);
        store = e.activeScene().CreateGameObject("SavingScript")->AddComponent<SavingScript>();
        manager = e.activeScene().CreateGameObject("AchivementsManager")->AddComponent<AchivementsManager>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.RunFrame(kFrame);
    }
    // Ids the service holds as completed.
    std::set<std::string> Completed() const {
        std::set<std::string> ids;
        for (auto& a : AchievementsService::Current().achievements())
            if (a.completed) ids.insert(a.id);
        return ids;
    }
};

}  // namespace

TEST(AchivementsManager, RegistersItselfAndSignsInWithTheServiceLogLines) {
    LogCapture log;
    Services s;
    // No frame has run yet, so the manager registers itself on being added and not in Start.
    EXPECT_EQ(AchivementsManager::instance.get(), s.manager);
    s.Frames(4);  // Start signs in; the answers come on later frames
    AchievementsService& service = AchievementsService::Current();
    EXPECT_TRUE(service.isActive());
    EXPECT_TRUE(service.IsSignedIn());
    EXPECT_EQ(log.Count("Authentication successful"), 1);
    EXPECT_EQ(log.Count("Username: Player\nUser ID: local-player\nIsUnderage: False"), 1);
    EXPECT_EQ(log.Count("Got 18 achievement descriptions"), 1);
    EXPECT_TRUE(
        log.Contains("Achievement Descriptions:\n\tachievement_first_stage First Hop Complete level 1.\n"
                     "\tachievement_red_alert_2 "));
    EXPECT_EQ(log.Count("Error: no achievements found"), 1);  // a fresh player has none yet
    EXPECT_EQ(log.Count("Authentication failed"), 0);

    // The next scene's manager finds the player signed in and does not sign in again.
    auto next = std::make_unique<engine::Scene>("next", 1);
    auto* second = next->CreateGameObject("AchivementsManager")->AddComponent<AchivementsManager>();
    s.e.QueueActiveScene(std::move(next));
    // The newest manager takes over the instance, here before the queued scene has run a frame.
    EXPECT_EQ(AchivementsManager::instance.get(), second);
    s.Frames(4);
    EXPECT_EQ(log.Count("Authentication successful"), 1);
}

TEST(AchivementsManager, SignInFailureOnlyLogsAuthenticationFailed) {
    LogCapture log;
    Services s(/*signInFails=*/true);
    s.Frames(4);
    std::vector<std::string> lines;
    for (auto& l : log.lines()) lines.push_back(l.text);
    // The complete log is compared, so any other line, such as one about descriptions, fails the
    // test too.
    EXPECT_EQ(lines, std::vector<std::string>{"Authentication failed"});
    EXPECT_FALSE(AchievementsService::Current().IsSignedIn());
}

TEST(AchivementsManager, EnemyThresholdsReportEveryReachedAchievementOnEachCall) {
    struct Case {
        int killed;
        std::set<std::string> reported;
    };
    // The thresholds 1, 10 and 100 are inclusive and cumulative: 9 kills report one achievement,
    // 10 report two, and 250 report the same three as 100.
    const Case cases[] = {
        {0, {}},
        {1, {GPGContainer::achievement_crush_it_1}},
        {9, {GPGContainer::achievement_crush_it_1}},
        {10, {GPGContainer::achievement_crush_it_1, GPGContainer::achievement_crush_it_10}},
        {99, {GPGContainer::achievement_crush_it_1, GPGContainer::achievement_crush_it_10}},
        {100,
         {GPGContainer::achievement_crush_it_1, GPGContainer::achievement_crush_it_10,
          GPGContainer::achievement_crush_it_100}},
        {250,
         {GPGContainer::achievement_crush_it_1, GPGContainer::achievement_crush_it_10,
          GPGContainer::achievement_crush_it_100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.killed);
        Services s;
        // Lets the sign-in finish first, since reports made while signed out fail. The capture
        // starts afterwards and holds only what the checks cause.
        s.Frames(3);
        LogCapture log;
        s.store->killedEnemies = c.killed;
        s.manager->CheckEnemiesAchivement();
        s.manager->CheckEnemiesAchivement();  // already unlocked ones are simply reported again
        s.Frames(2);
        EXPECT_EQ(s.Completed(), c.reported);
        // Two calls report each reached achievement twice: with 10 kills, 2 achievements give 4
        // lines.
        EXPECT_EQ(log.Count("Reported achievement"), 2 * static_cast<int>(c.reported.size()));
        EXPECT_EQ(log.Count("Failed to report achievement"), 0);
    }
}

TEST(AchivementsManager, LevelCompletionAndMedalIds) {
    struct Case {
        int level;
        const char* id;
    };
    // Levels 11 and 32 share one id. A null id marks a level without an achievement, which
    // includes 0 and 54.
    const Case cases[] = {{1, GPGContainer::achievement_first_stage},
                          {2, nullptr},
                          {11, GPGContainer::achievement_red_alert_2},
                          {22, GPGContainer::achievement_frozen_fish},
                          {32, GPGContainer::achievement_red_alert_2},
                          {43, GPGContainer::achievement_angry_dog},
                          {0, nullptr},
                          {54, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // EXPECT_STREQ treats two null pointers as equal, so levels without an id need no separate
        // check.
        EXPECT_STREQ(GPGContainer::ForCompletedLevel(c.level), c.id);
        Services s;
        s.Frames(3);
        s.manager->ReportLevelCompleted(c.level);
        s.Frames(2);
        // For a null id the completed set must stay empty, so reporting such a level has no effect
        // on the service.
        EXPECT_EQ(s.Completed(), c.id ? std::set<std::string>{c.id} : std::set<std::string>{});
    }
    EXPECT_STREQ(GPGContainer::GoldMedal(1), GPGContainer::achievement_gold_medal_1);
    EXPECT_STREQ(GPGContainer::GoldMedal(10), GPGContainer::achievement_gold_medal_10);
    // Medals run from 1 to 10; the numbers just outside give null.
    EXPECT_EQ(GPGContainer::GoldMedal(0), nullptr);
    EXPECT_EQ(GPGContainer::GoldMedal(11), nullptr);
}

TEST(AchivementsManager, ReportsWhileSignedOutOnlyLogTheFailure) {
    LogCapture log;
    Services s(/*signInFails=*/true);
    s.Frames(3);
    // The report is still made without a signed-in player, and its only traces are one failure
    // line and an empty completed set.
    s.manager->ReportAchievement(GPGContainer::achievement_first_stage);
    s.Frames(2);
    EXPECT_EQ(log.Count("Failed to report achievement"), 1);
    EXPECT_TRUE(s.Completed().empty());
}

TEST(AchivementsManager, AnswersArrivingAfterTheManagerIsGoneOnlyWriteLogLines) {
    LogCapture log;
    Services s;
    s.Frames(2);  // sign-in requested, descriptions not delivered yet
    s.manager->ReportAchievement(GPGContainer::achievement_first_stage);
    // Sign-in and the report are both still under way at this point, so their answers find the
    // manager gone.
    engine::Destroy(&s.manager->gameObject());
    s.Frames(4);
    // The static instance reads as empty once its object is destroyed, so it can be tested without
    // touching a dead manager.
    EXPECT_FALSE(AchivementsManager::instance);
    // The report must be answered exactly once, but either outcome is accepted, which is why the
    // two counts are added.
    EXPECT_EQ(log.Count("Reported achievement") + log.Count("Failed to report achievement"), 1);
}

TEST(GPGContainer, EveryIdIsDescribedInTheAchievementsContent) {
    std::ifstream in(engine::Paths::ContentDirectory() + "/achievements.json");
    ASSERT_TRUE(in.good());
    nlohmann::json doc = nlohmann::json::parse(in);
    std::set<std::string> described;
    for (auto& a : doc.at("achievements")) described.insert(a.at("id").get<std::string>());
    std::set<std::string> ids;
    // All() ends with a null pointer, which is what stops this loop.
    for (const char* const* id = GPGContainer::All(); *id; ++id) ids.insert(*id);
    // A repeated id would collapse in the set and leave fewer than 18.
    EXPECT_EQ(ids.size(), 18u);
    // Equal sets rule out both an id without a description and a description that no id refers to.
    EXPECT_EQ(ids, described);
}

// ---- analytics -----------------------------------------------------------------------------------

TEST(ProgressionEvents, NameAndScoreFollowTheBankedCarrots) {
    Engine e;
    // Adding the component is enough to initialize analytics; no frame is run in this test.
    e.activeScene().CreateGameObject("GA")->AddComponent<game::GA_Init>();
    EXPECT_TRUE(engine::AnalyticsService::Current().isInitialized());
    SavingScript* store = e.activeScene().CreateGameObject("SavingScript")->AddComponent<SavingScript>();
    EXPECT_EQ(game::ProgressionEvents::Name(7), "level 7");

    store->carrots = 40;
    game::ProgressionEvents::Start(3);
    game::ProgressionEvents::Fail(3);  // this run's 5 carrots are not banked on a failure
    // The carrots are banked before Complete is called, since the score is taken from the store at
    // that moment: 40 + 5 gives 45.
    store->carrots += 5;
    game::ProgressionEvents::Complete(3);
    const auto& lines = engine::AnalyticsService::Current().lines();
    // Stops the test on a wrong count, because the loop below indexes all three lines.
    ASSERT_EQ(lines.size(), 3u);
    struct Expected {
        const char* status;
        int score;
    };
    const Expected expected[] = {{"Start", 40}, {"Fail", 40}, {"Complete", 45}};
    for (size_t i = 0; i < 3; ++i) {
        nlohmann::json line = nlohmann::json::parse(lines[i]);
        EXPECT_EQ(line.at("status"), expected[i].status);
        EXPECT_EQ(line.at("name"), "level 3");
        EXPECT_EQ(line.at("score"), expected[i].score);
    }
}
