#include "game/menu/SettingsUI.h"

#include <string>

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/anim/Animator.h"
#include "engine/platform/AchievementsService.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/RunStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/RunGhost.h"
#include "game/menu/MainMenu.h"
#include "game/services/SavingScript.h"

using menu_test::MenuFixture;

namespace {

// The menu opened on the map with the given stored switches, then the settings panel shown.
void OpenSettings(MenuFixture& m, int soundON = 1, int musicON = 1) {
    m.Activate([&](game::SavingScript& s) {
        s.startMenuFromMap = true;
        s.soundON = soundON;
        s.musicON = musicON;
    });
    m.menu->SettingsButton();
    m.Seconds(0.85f);
    ASSERT_TRUE(m.settingsPanel->activeSelf());
}

const engine::Sprite* SwitchPicture(engine::GameObject* toggle) {
    return toggle->GetComponent<engine::Image>()->sprite;
}

}  // namespace

// The switches show what the store holds, so the first tap always changes the setting.
TEST(SettingsSwitches, TheSwitchesShowTheStoredSettings) {
    for (int stored : {0, 1}) {
        SCOPED_TRACE(stored);
        MenuFixture m;
        OpenSettings(m, stored, stored);
        EXPECT_EQ(m.settings->soundSwitch(), stored == 1);
        EXPECT_EQ(m.settings->musicSwitch(), stored == 1);
        EXPECT_EQ(SwitchPicture(m.soundToggle), stored ? &m.toggleOn : &m.toggleOff);
        EXPECT_EQ(SwitchPicture(m.musicToggle), stored ? &m.toggleOn : &m.toggleOff);
        EXPECT_EQ(m.versionText->text, "V " + std::string(engine::Application::version()));
    }
}

// A tap on the sound switch flips it, shows it and stores it at once. The click is played under the
// old setting: heard when switching off, silent when switching on.
TEST(SettingsSwitches, TheSoundSwitchFlipsStoresAndSaves) {
    MenuFixture m;
    OpenSettings(m);
    const int clicks = m.PlayCount("other:ui_button_active");
    m.Tap(MenuFixture::CentreOf(m.soundButton));
    EXPECT_EQ(m.store->soundON, 0);
    EXPECT_EQ(game::SavingScript::LoadInt("SoundON"), 0);
    EXPECT_EQ(SwitchPicture(m.soundToggle), &m.toggleOff);
    EXPECT_EQ(m.PlayCount("other:ui_button_active"), clicks + 1);
    m.Tap(MenuFixture::CentreOf(m.soundButton));
    EXPECT_EQ(m.store->soundON, 1);
    EXPECT_EQ(game::SavingScript::LoadInt("SoundON"), 1);
    EXPECT_EQ(SwitchPicture(m.soundToggle), &m.toggleOn);
    EXPECT_EQ(m.PlayCount("other:ui_button_active"), clicks + 1);
}

TEST(SettingsSwitches, TheMusicSwitchStopsAndStartsTheMenuMusic) {
    MenuFixture m;
    OpenSettings(m);
    const int started = m.PlayCount("music:menuMusic");
    m.Tap(MenuFixture::CentreOf(m.musicButton));
    EXPECT_EQ(m.store->musicON, 0);
    EXPECT_EQ(game::SavingScript::LoadInt("MusicON"), 0);
    EXPECT_EQ(m.backend.records().back().kind, engine::RecordingAudioBackend::Record::Kind::Stop);
    m.Tap(MenuFixture::CentreOf(m.musicButton));
    EXPECT_EQ(m.store->musicON, 1);
    EXPECT_EQ(m.PlayCount("music:menuMusic"), started + 1);
}

// ---- the reset -----------------------------------------------------------------------------------

// The ghost switch is a setting beside the sound switches, kept under its own key, through a reset.
TEST(SettingsSwitches, TheGhostSwitchFlipsItsSettingAndOutlivesAProgressReset) {
    MenuFixture m;
    OpenSettings(m);
    EXPECT_TRUE(m.settings->ghostSwitch());  // on until switched off
    m.settings->ToggleGhost();
    m.Frame();
    engine::KeyValueStore& kv = engine::KeyValueStore::Current();
    EXPECT_EQ(kv.GetInt(game::RunGhost::kSwitchKey, -1), 0);
    EXPECT_FALSE(game::RunGhost::SwitchOn());
    m.settings->ResetProgress();
    m.Frame();
    EXPECT_EQ(kv.GetInt(game::RunGhost::kSwitchKey, -1), 0);
    EXPECT_FALSE(game::RunGhost::SwitchOn());
}

TEST(SettingsReset, TheQuestionOpensOverTheCircleAndCloses) {
    MenuFixture m;
    OpenSettings(m);
    m.Tap(MenuFixture::CentreOf(m.resetButton));
    EXPECT_TRUE(m.resetPanel->activeSelf());
    EXPECT_TRUE(m.dimCircle->activeSelf());
    EXPECT_TRUE(MenuFixture::Triggered(m.dimCircle->GetComponent<engine::Animator>(), "Close"));
    m.Tap(MenuFixture::CentreOf(m.resetNo));
    EXPECT_TRUE(MenuFixture::Triggered(m.resetPanel->GetComponent<engine::Animator>(), "Close"));
    EXPECT_TRUE(MenuFixture::Triggered(m.dimCircle->GetComponent<engine::Animator>(), "Open"));
    m.Seconds(0.45f);
    EXPECT_FALSE(m.resetPanel->activeSelf());
    m.Seconds(0.5f);
    EXPECT_FALSE(m.dimCircle->activeSelf());
}

// Opened again within the 0.42 s of its closing, the question stays: the old delayed hide belonged
// to the close before.
TEST(SettingsReset, ReopeningTheQuestionCancelsItsPendingHide) {
    MenuFixture m;
    OpenSettings(m);
    m.settings->OpenResetPanel();
    m.settings->CloseResetPanel();
    m.Seconds(0.2f);
    m.settings->OpenResetPanel();
    m.Seconds(1.0f);
    EXPECT_TRUE(m.resetPanel->activeSelf());
    EXPECT_TRUE(m.dimCircle->activeSelf());
}

// The reset forgets every level, key, carrot and flag, restarts from the boot scene and opens on
// the start screen; the sound and music settings stay as the player set them and are stored at
// once. Achievements are not progress and stay unlocked.
TEST(SettingsReset, TheResetForgetsProgressKeepsTheSwitchesAndBootsAgain) {
    MenuFixture m;
    engine::AchievementsService::Current().Activate();
    engine::AchievementsService::Current().SignIn(nullptr);
    m.Frame();
    OpenSettings(m, 0, 0);
    m.store->levelsState[3] = 1;
    m.store->keys[3] = 3;
    m.store->carrots = 99;
    m.store->flagAnimState[3] = 1;
    m.store->lastCompletedStage = 3;
    m.store->Save();
    engine::AchievementsService::Current().ReportProgress("achievement_first_stage", 100, nullptr);
    engine::RunStore::Current().Put(3, 1800, "a best run");
    m.Frame();
    m.Tap(MenuFixture::CentreOf(m.resetButton));
    m.Tap(MenuFixture::CentreOf(m.resetYes));
    EXPECT_EQ(m.store->levelsState[3], 0);
    EXPECT_EQ(m.store->keys[3], 0);
    EXPECT_EQ(m.store->carrots, 0);
    EXPECT_EQ(m.store->lastCompletedStage, 0);
    EXPECT_FALSE(m.store->startMenuFromMap);
    EXPECT_EQ(m.store->soundON, 0);
    EXPECT_EQ(m.store->musicON, 0);
    engine::KeyValueStore& kv = engine::KeyValueStore::Current();
    EXPECT_FALSE(kv.HasKey("Carrots"));
    EXPECT_FALSE(kv.HasKey("LevelsState3"));
    EXPECT_EQ(kv.GetInt("SoundON", -1), 0);
    EXPECT_EQ(kv.GetInt("MusicON", -1), 0);
    EXPECT_EQ(engine::RunStore::Current().Find(3), nullptr);  // best times are progress too
    EXPECT_EQ(m.engine->activeScene().buildIndex(), 0);       // the boot scene, at once
    bool kept = false;
    for (const auto& a : engine::AchievementsService::Current().achievements())
        kept = kept || (a.id == "achievement_first_stage" && a.completed);
    EXPECT_TRUE(kept);
}

// ---- outside addresses ---------------------------------------------------------------------------

TEST(SettingsLinks, EachLinkOpensItsAddressThroughTheAllowlistedOpener) {
    MenuFixture m;
    OpenSettings(m);
    const int clicks = m.PlayCount("other:ui_button_active");
    m.settings->Mail();
    m.settings->TwitterTelvo();
    m.settings->MailKivo();
    m.settings->VimeoKivo();
    m.settings->MoreButton();
    const std::vector<std::string> expected = {
        "mailto:hello@quickhop.example", "https://social.quickhop.example/@telvo",
        "mailto:kivo@quickhop.example", "https://video.quickhop.example/kivo"};
    EXPECT_EQ(engine::Application::openedURLs(), expected);
    EXPECT_EQ(m.PlayCount("other:ui_button_active"), clicks + 5);
}

TEST(SettingsLinks, AnAddressTheOpenerRefusesOpensNothing) {
    MenuFixture m;
    OpenSettings(m);
    const int clicks = m.PlayCount("other:ui_button_active");
    m.settings->mailURL = "file:///etc/passwd";
    m.settings->vimeoKivoURL = "https://example.org/$(reboot)";
    m.settings->twitterTelvoURL = "";
    m.settings->Mail();
    m.settings->VimeoKivo();
    m.settings->TwitterTelvo();
    EXPECT_TRUE(engine::Application::openedURLs().empty());
    EXPECT_EQ(m.PlayCount("other:ui_button_active"), clicks + 3);  // the buttons still click
}
