#include "game/menu/MainMenu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/platform/AchievementsService.h"
#include "engine/platform/AnalyticsService.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/menu/ScrollRectScript.h"
#include "game/menu/SelectLevel.h"
#include "game/services/LoadingSceneController.h"
#include "game/services/SavingScript.h"

using engine::Key;
using engine::Vec2;
using menu_test::kFrame;
using menu_test::MenuFixture;

namespace {

constexpr Vec2 kAnywhere{640, 300};

// The marker placed at `level` and standing there (its trigger met the flag).
void StandAt(MenuFixture& m, int level) {
    m.walker->target = m.flags[static_cast<size_t>(level - 1)]->wayPointNumber;
    m.walker->instantMovement = true;
    m.RunUntil([&] { return m.markerSelect->selectedLvl == level && !m.walker->walking(); }, 2.0f);
}

}  // namespace

// ---- start screen --------------------------------------------------------------------------------

TEST(MainMenuStart, LaunchShowsTheClosedStartScreenAndTwoTapsLeadToTheMap) {
    MenuFixture m;
    m.Activate();
    EXPECT_TRUE(m.log.Contains("START MENU FROM MAP FALSE"));
    EXPECT_FALSE(m.map->activeSelf());
    EXPECT_FALSE(m.mapPanel->activeSelf());
    EXPECT_FALSE(m.logo->activeSelf());
    EXPECT_EQ(m.camera->backgroundColor, m.menu->cameraBackDark);
    EXPECT_FLOAT_EQ(m.camera->orthographicSize, game::MainMenu::kStartSize);  // the scene's own size

    // The first tap plays the opening: the key sound at once, the dark stage gone after 0.0625 s,
    // the open screen after 0.1 s, the opening music after 0.6 s.
    m.Press(kAnywhere);
    EXPECT_TRUE(m.log.Contains("--unlock anim--"));
    EXPECT_TRUE(MenuFixture::Triggered(m.bunny->GetComponent<engine::Animator>(), "Start"));
    EXPECT_EQ(m.PlayCount("other:collect_key"), 1);
    EXPECT_TRUE(m.darkBackground->activeSelf());
    m.Release(kAnywhere);
    m.Seconds(0.05f);
    EXPECT_FALSE(m.darkBackground->activeSelf());
    EXPECT_FALSE(m.menu->animationFinished());
    m.Seconds(0.05f);
    EXPECT_TRUE(m.menu->animationFinished());
    EXPECT_TRUE(m.circleBackground->activeSelf());
    EXPECT_TRUE(m.startPanel->activeSelf());
    EXPECT_TRUE(m.logo->activeSelf());
    EXPECT_EQ(m.PlayCount("music:startAnimMusic"), 0);
    m.Seconds(0.5f);
    EXPECT_EQ(m.PlayCount("music:startAnimMusic"), 1);

    // The second tap closes the circle; 0.8 s later the map shows under it and the circle opens.
    m.Tap(kAnywhere);
    EXPECT_TRUE(m.log.Contains("--hide anim--"));
    EXPECT_TRUE(m.circle->activeSelf());
    EXPECT_TRUE(MenuFixture::Triggered(m.circle->GetComponent<engine::Animator>(), "Close"));
    EXPECT_TRUE(m.menu->inputLocked());
    m.Seconds(0.7f);
    EXPECT_FALSE(m.map->activeSelf());
    EXPECT_EQ(m.openedMapCount, 0);
    m.Seconds(0.1f);
    EXPECT_TRUE(m.map->activeSelf());
    EXPECT_TRUE(m.mapPanel->activeSelf());
    EXPECT_FALSE(m.startWorld->activeSelf());
    EXPECT_FALSE(m.startPanel->activeSelf());
    EXPECT_FALSE(m.logo->activeSelf());
    EXPECT_TRUE(MenuFixture::Triggered(m.circle->GetComponent<engine::Animator>(), "Open"));
    EXPECT_EQ(m.camera->backgroundColor, m.menu->cameraBackLight);
    EXPECT_EQ(m.openedMapCount, 1);
    EXPECT_EQ(m.PlayCount("music:menuMusic"), 1);
    EXPECT_FALSE(m.menu->inputLocked());

    // Taps on the map do nothing in the menu.
    m.Tap(kAnywhere);
    m.Seconds(1.0f);
    EXPECT_EQ(m.openedMapCount, 1);
    EXPECT_EQ(m.PlayCount("other:collect_key"), 1);
}

TEST(MainMenuStart, ATapInsideTheFirstTenthReplaysTheOpeningAndTapsDuringTheChangeDoNothing) {
    MenuFixture m;
    m.Activate();
    m.Tap(kAnywhere);
    m.Tap(kAnywhere);  // two frames later: the screen is not open yet
    EXPECT_EQ(m.PlayCount("other:collect_key"), 2);
    EXPECT_EQ(m.log.Count("--unlock anim--"), 2);
    m.Seconds(0.2f);
    m.Tap(kAnywhere);
    for (int i = 0; i < 4; ++i) m.Tap(kAnywhere);  // during the change
    m.Seconds(1.0f);
    EXPECT_EQ(m.log.Count("--hide anim--"), 1);
    EXPECT_EQ(m.openedMapCount, 1);
}

TEST(MainMenuStart, ComingBackFromALevelOpensOnTheMapWithTheKeysRecounted) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) {
        s.startMenuFromMap = true;
        s.keys[1] = 3;
        s.keys[2] = 2;
        s.sumOfKeys = 0;  // stale: the menu counts again
    });
    EXPECT_TRUE(m.log.Contains("START MENU FROM MAP TRUE"));
    EXPECT_TRUE(m.map->activeSelf());
    EXPECT_TRUE(m.mapPanel->activeSelf());
    EXPECT_FALSE(m.startWorld->activeSelf());
    EXPECT_EQ(m.keysText->text, "5");
    EXPECT_EQ(m.openedMapCount, 1);
    EXPECT_TRUE(m.menu->animationFinished());
    EXPECT_FALSE(m.menu->startScreenOpen());
    EXPECT_EQ(m.PlayCount("music:menuMusic"), 1);
}

// The map always shows 266.67 world units across, whatever the shape of the screen.
TEST(MainMenuStart, TheMapCameraShowsTheSameWidthOnEveryScreen) {
    struct Case {
        int w, h;
    } cases[] = {{1280, 720}, {1024, 768}, {2560, 1080}, {2340, 1080}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        MenuFixture m;
        engine::Screen::SetSize(c.w, c.h);
        m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
        const float aspect = static_cast<float>(c.w) / static_cast<float>(c.h);
        EXPECT_NEAR(m.camera->orthographicSize, 133.33333f / aspect, 1e-3f);
        EXPECT_NEAR(m.camera->HalfExtents().x, 133.33333f, 1e-2f);
    }
}

// ---- screens -------------------------------------------------------------------------------------

TEST(MainMenuScreens, BackClosesTheStartScreenAgainAndPutsTheMapBackAtZero) {
    MenuFixture m;
    m.Activate();
    m.OpenMap();
    m.map->transform().SetPosition({-300, 0, 0});
    m.Tap(MenuFixture::CentreOf(m.backButton));
    EXPECT_EQ(m.PlayCount("other:ui_button_active"), 1);
    m.Seconds(0.35f);
    EXPECT_EQ(m.backend.records().back().kind, engine::RecordingAudioBackend::Record::Kind::Stop);
    m.Seconds(0.5f);
    EXPECT_FALSE(m.map->activeSelf());
    EXPECT_FALSE(m.mapPanel->activeSelf());
    EXPECT_TRUE(m.startWorld->activeSelf());
    EXPECT_FLOAT_EQ(m.map->transform().position().x, 0.0f);
    EXPECT_FLOAT_EQ(m.camera->orthographicSize, game::MainMenu::kStartSize);
    EXPECT_EQ(m.camera->backgroundColor, m.menu->cameraBackDark);
    EXPECT_TRUE(m.darkBackground->activeSelf());
    EXPECT_FALSE(m.circleBackground->activeSelf());
    EXPECT_FALSE(m.logo->activeSelf());
    EXPECT_FALSE(m.menu->animationFinished());
    EXPECT_TRUE(m.menu->startScreenOpen());
    // The next tap plays the opening again.
    m.Tap(kAnywhere);
    EXPECT_EQ(m.log.Count("--unlock anim--"), 2);
}

TEST(MainMenuScreens, SettingsComeAndGoUnderTheCircleAndChangesDoNotOverlap) {
    MenuFixture m;
    m.Activate();
    m.OpenMap();
    const float size = m.camera->orthographicSize;
    m.Tap(MenuFixture::CentreOf(m.settingsButton));
    m.Seconds(0.85f);
    EXPECT_TRUE(m.settingsPanel->activeSelf());
    EXPECT_FALSE(m.map->activeSelf());
    EXPECT_FALSE(m.mapPanel->activeSelf());
    m.Tap(MenuFixture::CentreOf(m.settingsBack));
    m.Seconds(0.85f);
    EXPECT_FALSE(m.settingsPanel->activeSelf());
    EXPECT_TRUE(m.map->activeSelf());
    EXPECT_FLOAT_EQ(m.camera->orthographicSize, size);
    EXPECT_EQ(m.openedMapCount, 1);  // coming back from the settings does not open the map again

    // Back, then Settings at once: the second press falls in the change and is ignored, so the
    // settings never lie over the start screen.
    m.menu->BackButton();
    m.Frame();
    m.menu->SettingsButton();
    m.Seconds(1.0f);
    EXPECT_TRUE(m.startWorld->activeSelf());
    EXPECT_FALSE(m.settingsPanel->activeSelf());
    EXPECT_FALSE(m.map->activeSelf());
}

TEST(MainMenuScreens, NoButtonReactsWhileTheCircleChangesScreens) {
    MenuFixture m;
    m.Activate();
    m.OpenMap();
    m.Tap(MenuFixture::CentreOf(m.settingsButton));
    EXPECT_FALSE(m.menuInput->interactable);
    EXPECT_FALSE(m.playButton->IsInteractable());
    m.Tap(MenuFixture::CentreOf(m.playButton));
    m.Key(Key::Enter);
    EXPECT_TRUE(m.startedLevels.empty());
    m.Seconds(0.85f);
    EXPECT_TRUE(m.menuInput->interactable);
}

// ---- starting a level ----------------------------------------------------------------------------

TEST(MainMenuPlay, PlaySavesStartsTheMarkersLevelAndReportsItOnce) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) { s.carrots = 17; });
    m.OpenMap();
    StandAt(m, 2);
    m.Tap(MenuFixture::CentreOf(m.playButton));
    EXPECT_EQ(m.startedLevels, std::vector<int>{2});
    EXPECT_EQ(m.PlayCount("other:ui_button_active"), 1);
    EXPECT_TRUE(m.loading->loading());
    // Saved before the start was recorded: the stored last stage is still the one before.
    EXPECT_EQ(game::SavingScript::LoadInt("LastCompletedStage"), 0);
    EXPECT_EQ(m.store->lastCompletedStage, 2);
    EXPECT_EQ(m.store->lastCompletedWayPoint, 2);
    const auto& events = engine::AnalyticsService::Current().lines();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(R"("status":"Start","name":"level 2","score":17)"), std::string::npos)
        << events[0];
    // A second press while the circle closes changes nothing.
    m.menu->SelectLevel();
    EXPECT_EQ(m.startedLevels.size(), 1u);
    EXPECT_EQ(engine::AnalyticsService::Current().lines().size(), 1u);
    m.Seconds(0.7f);
    EXPECT_EQ(m.engine->activeScene().buildIndex(), 3);
}

// Play does nothing where no level can start: before the marker met a flag (level 0, which would
// load the menu itself), and on a level that is not in the build list (the loader would refuse it
// after the save, the start event and the analytics report had claimed it started).
TEST(MainMenuPlay, PlayOnNoLevelOrOneOutsideTheBuildListChangesNothing) {
    for (int level : {0, 4}) {
        SCOPED_TRACE(level);
        MenuFixture m(12, 3);
        m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
        if (level > 0) StandAt(m, level);
        m.markerSelect->selectedLvl = level;
        m.Frame();  // the menu shows Play's state in its next frame
        EXPECT_FALSE(m.playButton->interactable) << "Play shows disabled";
        m.engine->GetSystem<engine::KeyValueStore>();
        const int writesBefore = engine::KeyValueStore::Current().count();
        m.menu->SelectLevel();
        m.Seconds(1.0f);
        EXPECT_TRUE(m.startedLevels.empty());
        EXPECT_TRUE(engine::AnalyticsService::Current().lines().empty());
        EXPECT_FALSE(m.loading->loading());
        EXPECT_EQ(m.store->lastCompletedStage, 0);
        EXPECT_EQ(engine::KeyValueStore::Current().count(), writesBefore);  // nothing saved
        EXPECT_EQ(m.engine->activeScene().buildIndex(), 1);
        EXPECT_EQ(m.PlayCount("other:ui_button_active"), 0);
        EXPECT_FALSE(m.menu->inputLocked());
    }
}

TEST(MainMenuPlay, PlayWhileTheMarkerWalksStartsTheLevelItWalksTo) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    StandAt(m, 1);
    m.Tap(m.FlagOnScreen(3));
    m.Frame(3);
    ASSERT_TRUE(m.walker->walking());
    ASSERT_NE(m.markerSelect->selectedLvl, 3);
    m.menu->SelectLevel();
    EXPECT_EQ(m.startedLevels, std::vector<int>{3});
}

// ---- medals --------------------------------------------------------------------------------------

// A world's medal shows when every counted level of it holds three keys; level 54 never counts
// and level 0 belongs to no world.
TEST(MainMenuMedals, AWorldsMedalShowsWhenEveryCountedLevelHoldsThreeKeys) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> keys;  // level, stored keys
        std::vector<int> medals;                // worlds shown
    } cases[] = {
        {"nothing stored", {}, {}},
        {"world 1 all three", {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}, {1}},
        {"world 1 one short", {{1, 3}, {2, 3}, {3, 2}, {4, 3}, {5, 3}}, {}},
        {"more than three counts", {{1, 4}, {2, 3}, {3, 3}, {4, 3}, {5, 9}}, {1}},
        {"world 2 and level 0", {{0, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {11, 3}}, {2}},
        {"world 10 without the finale", {{49, 3}, {50, 3}, {51, 3}, {52, 3}, {53, 3}}, {10}},
        {"the finale alone", {{54, 3}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture m;
        // Signed in before the menu starts, as the boot scene does it.
        engine::AchievementsService::Current().Activate();
        engine::AchievementsService::Current().SignIn(nullptr);
        m.Frame();
        m.Activate([&](game::SavingScript& s) {
            s.startMenuFromMap = true;
            for (auto [level, k] : c.keys) s.keys[static_cast<size_t>(level)] = k;
        });
        std::vector<int> shown;
        for (int w = 1; w <= 10; ++w)
            if (m.medals[static_cast<size_t>(w - 1)]->activeSelf()) shown.push_back(w);
        EXPECT_EQ(shown, c.medals);
        m.Frame(3);  // the service answers the reports on later frames
        for (int w : c.medals) {
            bool reported = false;
            for (const auto& a : engine::AchievementsService::Current().achievements())
                reported = reported || (a.id == "achievement_gold_medal_" + std::to_string(w) && a.completed);
            EXPECT_TRUE(reported) << "world " << w;
        }
    }
}

// ---- achievements button -------------------------------------------------------------------------

TEST(MainMenuAchievements, TheButtonShowsTheListSigningInFirstWhenNeeded) {
    struct Case {
        const char* name;
        bool signedIn, signInFails, shown;
    } cases[] = {
        {"signed in", true, false, true},
        {"signs in first", false, false, true},
        {"sign-in fails", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture m;
        engine::AchievementsService& service = engine::AchievementsService::Current();
        service.SetSignInFails(!c.signedIn);  // the manager's own sign-in at the start
        m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
        m.Frame(3);
        ASSERT_EQ(service.IsSignedIn(), c.signedIn);
        service.SetSignInFails(c.signInFails);
        m.Tap(MenuFixture::CentreOf(m.achievementsButton));
        m.Frame(3);
        EXPECT_EQ(service.overlayVisible(), c.shown);
        EXPECT_EQ(m.achievementsPanel->activeSelf(), c.shown);
    }
}

// ---- keys on the map -----------------------------------------------------------------------------

TEST(MainMenuKeys, ArrowsWalkTheMarkerPageKeysJumpAWorldAndEnterPlays) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    StandAt(m, 1);
    m.Key(Key::Right);
    EXPECT_EQ(m.walker->TargetLevel(), 2);
    m.Key(Key::Right);
    EXPECT_EQ(m.walker->TargetLevel(), 3);
    m.Key(Key::Left);
    EXPECT_EQ(m.walker->TargetLevel(), 2);
    m.Key(Key::Down);  // next world
    EXPECT_EQ(m.walker->TargetLevel(), 6);
    EXPECT_EQ(m.scroller->snapTarget().x, -menu_test::kWorld);
    m.Key(Key::PadRightShoulder);
    EXPECT_EQ(m.walker->TargetLevel(), 12);
    m.Key(Key::PageUp);
    EXPECT_EQ(m.walker->TargetLevel(), 6);
    m.Key(Key::PadLeft);
    EXPECT_EQ(m.walker->TargetLevel(), 5);
    EXPECT_EQ(m.scroller->snapTarget().x, 0.0f);  // back in world 1
    m.RunUntil([&] { return !m.walker->walking(); });
    m.Frame(2);  // the marker's trigger meets the flag in the next physics step
    EXPECT_EQ(m.markerSelect->selectedLvl, 5)
        << "marker at " << m.marker->transform().position().x << " target " << m.walker->target
        << " position " << m.walker->position();
    m.Key(Key::Left);
    m.Key(Key::Left);
    m.RunUntil([&] { return !m.walker->walking(); });
    m.Frame(2);
    m.Key(Key::Enter);  // Play has the focus
    EXPECT_EQ(m.startedLevels, std::vector<int>{3});
}

TEST(MainMenuKeys, TheMarkerKeysRestWhileAnotherPanelIsInFrontOrTheScreensChange) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    StandAt(m, 1);
    engine::AchievementsService::Current().ShowAchievementsUI();
    m.Frame();
    ASSERT_TRUE(m.achievementsPanel->activeSelf());
    m.Key(Key::Right);
    EXPECT_EQ(m.walker->TargetLevel(), 1);
    m.Key(Key::Escape);  // closes the list
    EXPECT_FALSE(m.achievementsPanel->activeSelf());
    m.menu->SettingsButton();
    m.Key(Key::Right);
    EXPECT_EQ(m.walker->TargetLevel(), 1);
}
