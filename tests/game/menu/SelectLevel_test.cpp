#include "game/menu/SelectLevel.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/MenuFixture.h"
#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/Screen.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/core/Time.h"
#include "game/menu/LevelSelectController.h"
#include "game/menu/MainMenu.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/services/SavingScript.h"

using engine::Vec2;
using menu_test::MenuFixture;

namespace {

engine::GameObject* Part(MenuFixture& m, int level, const char* name) {
    engine::Transform* t = m.flags.at(static_cast<size_t>(level - 1))->transform().Find(name);
    return t ? &t->gameObject() : nullptr;
}
engine::GameObject* FlagSprite(MenuFixture& m, int level) {
    return Part(m, level, "Flag");
}
engine::GameObject* KeyBar(MenuFixture& m, int level) {
    return Part(m, level, "Keys");
}
int Sparkles(MenuFixture& m, int level) {
    engine::GameObject* flag = &m.flags[static_cast<size_t>(level - 1)]->gameObject();
    int n = 0;
    for (engine::Transform* c : flag->transform().children()) n += c->gameObject().name() == "Sparkle(Clone)";
    return n;
}

}  // namespace

// A completed level's flag is raised with sparkles exactly once: on the first map after it was the
// level last started. Every other time it simply shows up; an uncompleted level shows no flag.
TEST(SelectLevelFlag, TheFlagIsRaisedOnceAndThenShownUp) {
    struct Case {
        const char* name;
        int completed, lastStage, raisedBefore;
        bool raises, shownUp;
    } cases[] = {
        {"completed, last started, not raised yet", 1, 7, 0, true, false},
        {"completed, raised before", 1, 7, 1, false, true},
        {"completed, another level started since", 1, 3, 0, false, true},
        {"not completed", 0, 7, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture m;
        m.Activate([&](game::SavingScript& s) {
            s.startMenuFromMap = true;
            s.levelsState[7] = c.completed;
            s.lastCompletedStage = c.lastStage;
            s.flagAnimState[7] = c.raisedBefore;
            s.keys[7] = 2;
        });
        auto* anim = FlagSprite(m, 7)->GetComponent<engine::Animator>();
        EXPECT_EQ(m.flags[6]->IsRunning("FlagAnimControl"), c.raises);
        EXPECT_EQ(m.store->flagAnimState[7], c.raises || c.raisedBefore ? 1 : 0);
        EXPECT_EQ(game::SavingScript::LoadInt("FlagAnimState7"), c.raises ? 1 : 0);  // saved at once
        EXPECT_EQ(FlagSprite(m, 7)->activeSelf(), c.shownUp);
        EXPECT_EQ(MenuFixture::Triggered(anim, "unlocked"), c.shownUp);
        EXPECT_TRUE(KeyBar(m, 7)->activeSelf());
    }
}

// The raising: music off at once, the flag up at 0.5 s, sparkles and flag sounds at 1.1, 1.7 and
// 2.3 s (children of the flag), music back at 2.9 s.
TEST(SelectLevelFlag, TheRaisingFollowsItsTimeline) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) {
        s.startMenuFromMap = true;
        s.levelsState[2] = 1;
        s.lastCompletedStage = 2;
    });
    ASSERT_TRUE(m.flags[1]->IsRunning("FlagAnimControl"));
    const double t0 = engine::Time::time();
    auto at = [&](double s) { m.RunUntil([&] { return engine::Time::time() - t0 >= s - 1e-6; }, 4.0f); };
    EXPECT_EQ(m.backend.records().back().kind, engine::RecordingAudioBackend::Record::Kind::Stop);
    at(0.45);
    EXPECT_FALSE(FlagSprite(m, 2)->activeSelf());
    at(0.55);
    EXPECT_TRUE(FlagSprite(m, 2)->activeSelf());
    EXPECT_TRUE(MenuFixture::Triggered(FlagSprite(m, 2)->GetComponent<engine::Animator>(), "unlock"));
    EXPECT_EQ(Sparkles(m, 2), 0);
    at(1.15);
    EXPECT_EQ(Sparkles(m, 2), 1);
    EXPECT_EQ(m.PlayCount("other:explosion_flag"), 1);
    at(1.75);
    EXPECT_EQ(Sparkles(m, 2), 1);  // the first one is gone after 0.6 s
    EXPECT_EQ(m.PlayCount("other:explosion_flag"), 2);
    at(2.35);
    EXPECT_EQ(m.PlayCount("other:explosion_flag"), 3);
    const int musicBefore = m.PlayCount("music:menuMusic");
    at(2.85);
    EXPECT_EQ(m.PlayCount("music:menuMusic"), musicBefore);
    at(2.95);
    EXPECT_EQ(m.PlayCount("music:menuMusic"), musicBefore + 1);
    EXPECT_FALSE(m.flags[1]->IsRunning("FlagAnimControl"));
}

TEST(SelectLevelFlag, TheKeyBarShowsTheStoredBestAndIgnoresOtherCounts) {
    struct Case {
        int keys;
        bool shown;
        int bar;  // 1..3: which picture; 0: bar as the scene has it
    } cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 2}, {3, true, 3}, {4, true, -1}, {-1, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        MenuFixture m;
        m.Activate([&](game::SavingScript& s) {
            s.startMenuFromMap = true;
            s.keys[4] = c.keys;
        });
        engine::GameObject* bar = KeyBar(m, 4);
        if (c.bar < 0) {
            // Unchanged: the bar stays as the scene left it (hidden here, no picture).
            EXPECT_FALSE(bar->activeSelf());
            EXPECT_EQ(bar->GetComponent<engine::SpriteRenderer>()->sprite, nullptr);
            continue;
        }
        EXPECT_EQ(bar->activeSelf(), c.shown);
        if (c.bar > 0) {
            const engine::Sprite* s = bar->GetComponent<engine::SpriteRenderer>()->sprite;
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->name, "keyCountBar_" + std::to_string(c.bar));
        }
    }
}

// ---- the marker on opening the map ---------------------------------------------------------------

// Where the marker stands and which world the map glides to, by the last level started. After the
// finale (54) the marker stays at it and the map in world 10.
TEST(SelectLevelMarker, TheMarkerGoesToTheLevelAfterTheLastStarted) {
    struct Case {
        int lastStage, level, world;
    } cases[] = {{0, 1, 1}, {1, 2, 1}, {7, 8, 2}, {53, 54, 10}, {54, 54, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastStage);
        MenuFixture m(54, 3);
        m.Activate([&](game::SavingScript& s) {
            s.startMenuFromMap = true;
            s.lastCompletedStage = c.lastStage;
        });
        m.RunUntil([&] { return m.markerSelect->selectedLvl == c.level; }, 1.0f);
        EXPECT_EQ(m.walker->target, 2 * (c.level - 1));
        EXPECT_EQ(m.markerSelect->selectedLvl, c.level);
        m.Seconds(2.0f);
        EXPECT_NEAR(m.map->transform().position().x, -(c.world - 1) * menu_test::kWorld, 0.5f);
        // In a freshly loaded menu the marker jumps there at once.
        const engine::Vec3 flag = m.flags[static_cast<size_t>(c.level - 1)]->transform().position();
        EXPECT_NEAR(m.marker->transform().position().x, flag.x, 1e-3f);
    }
}

TEST(SelectLevelMarker, StartingALevelRecordsItWithoutSaving) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    m.menu->startLevelEvent.Raise(5);
    EXPECT_EQ(m.store->lastCompletedStage, 5);
    EXPECT_EQ(m.store->lastCompletedWayPoint, 8);
    EXPECT_EQ(game::SavingScript::LoadInt("LastCompletedStage"), 0);
}

// ---- taps ----------------------------------------------------------------------------------------

// A press and release on a flag walks the marker there; a release farther than the screen width
// / 40 pixels away is a drag of the map; a press on a button over the map is not a tap on the flag.
TEST(SelectLevelTap, ATapWalksTheMarkerADragDoesNot) {
    struct Case {
        const char* name;
        float moveX;
        bool walks;
    } cases[] = {{"still", 0, true}, {"within width / 40", 32, true}, {"beyond width / 40", 33, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture m;
        m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
        m.Frame(2);
        ASSERT_EQ(engine::Screen::width() / 40, 32);
        const Vec2 at = m.FlagOnScreen(4);
        m.Press(at);
        m.Release({at.x + c.moveX, at.y});
        EXPECT_EQ(m.walker->target, c.walks ? 6 : 0);
        EXPECT_EQ(m.walker->instantMovement, !c.walks);
    }
}

TEST(SelectLevelTap, APressOnAButtonOverAFlagDoesNotWalkTheMarker) {
    MenuFixture m;
    m.Activate([](game::SavingScript& s) { s.startMenuFromMap = true; });
    m.Frame(2);
    // Put level 3's flag under the Play button.
    const Vec2 play = MenuFixture::CentreOf(m.playButton);
    const engine::Vec3 world = m.camera->ScreenToWorldPoint({play.x, play.y, 10});
    m.flags[2]->transform().SetPosition({world.x - 2, world.y - 11, 0});
    m.Frame(2);
    m.Tap(play);
    EXPECT_EQ(m.walker->target, 0);
}

TEST(SelectLevelLock, FlagsOfLevelsOutsideTheBuildListLookLocked) {
    MenuFixture m(6, 3);
    m.Activate();
    for (int level = 1; level <= 6; ++level) {
        SCOPED_TRACE(level);
        engine::GameObject* lock = Part(m, level, "Lock");
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->activeSelf(), level > 3);
        EXPECT_EQ(game::MainMenu::CanStart(level), level <= 3);
    }
}
