/*
 * Checks how SavingScript loads, saves and guards progress, and also its general key helpers and
 * the space-bar screenshots. Apart from the file-name check, each test builds its own Engine, and
 * the progress tests compare the component's public fields with KeyValueStore::Current(). Keys
 * meant to be loaded must be set before AddStore, because the component reads them while it is
 * being added. Start, the commit of saved values and the removal of a second store wait for
 * RunFrame, so those checks come after a frame.
 */
#include "game/services/SavingScript.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/ScreenCapture.h"

using engine::Engine;
using engine::KeyValueStore;
using engine::LogCapture;
using game::SavingScript;

namespace {

// Seconds of game time handed to RunFrame, so 60 calls add up to one second.
constexpr float kFrame = 1.0f / 60;

// The new object belongs to `scene`, which need not be the active one, and the returned pointer is
// only borrowed. Loading is already done when this returns, while Start still waits for a frame.
SavingScript* AddStore(engine::Scene& scene, const char* name = "SavingScript") {
    return scene.CreateGameObject(name)->AddComponent<SavingScript>();
}

// The full progress layout: 3 × 55 list keys and the seven single keys.
std::vector<std::string> LayoutKeys() {
    // Only the size of this list is used: 3 × 55 + 7 = 172, the count a full save must reach.
    std::vector<std::string> keys;
    // The index follows the list name directly, with no separator, so the last entry of the second
    // list is "Keys54".
    for (const char* list : {"LevelsState", "Keys", "FlagAnimState"})
        for (int i = 0; i < 55; ++i) keys.push_back(list + std::to_string(i));
    for (const char* single : {"Carrots", "LastCompletedStage", "LastCompletedWayPoint", "KilledEnemies",
                               "SoundON", "MusicON", "GRated"})
        keys.push_back(single);
    return keys;
}

// A store that is marked for removal still counts until its frame ends, so the result depends on
// whether it is read inside or after RunFrame.
int CountStores() {
    std::vector<SavingScript*> all;
    engine::FindObjectsOfType(all);
    return static_cast<int>(all.size());
}

}  // namespace

// No frame is run here, so this also proves that Instance() and the loaded values are ready as
// soon as AddComponent returns.
TEST(SavingScriptLoad, FreshStartHasEmptyProgressWithSoundAndMusicOn) {
    Engine e;
    SavingScript* s = AddStore(e.activeScene());
    EXPECT_EQ(SavingScript::Instance(), s);
    for (const auto* list : {&s->levelsState, &s->keys, &s->flagAnimState})
        EXPECT_EQ(*list, std::vector<int32_t>(55, 0));
    EXPECT_EQ(s->carrots, 0);
    EXPECT_EQ(s->killedEnemies, 0);
    EXPECT_EQ(s->lastCompletedStage, 0);
    EXPECT_EQ(s->lastCompletedWayPoint, 0);
    EXPECT_EQ(s->gameRated, 0);
    EXPECT_EQ(s->sumOfKeys, 0);
    // The two switches are the exception to "absent means 0": a first start without any keys must
    // not be silent.
    EXPECT_EQ(s->soundON, 1);
    EXPECT_EQ(s->musicON, 1);
    EXPECT_FALSE(s->startMenuFromMap);
    EXPECT_EQ(KeyValueStore::Current().count(), 0);  // loading writes nothing
}

TEST(SavingScriptLoad, ReadsStoredProgressAndTheSwitchesOnlyWhenPresent) {
    // `stored` is written before the component exists; soundON and musicON are the values expected
    // in its fields afterwards.
    struct Case {
        const char* name;
        std::map<std::string, int> stored;
        int soundON, musicON;
    };
    // The order shows that cases do not leak into each other: "music stored off" runs after "sound
    // stored off" and still expects the sound to be 1.
    const Case cases[] = {
        {"no switch keys", {}, 1, 1},
        {"sound stored off", {{"SoundON", 0}}, 0, 1},
        {"music stored off", {{"MusicON", 0}}, 1, 0},
        {"both stored", {{"SoundON", 0}, {"MusicON", 0}}, 0, 0},
        {"stored on again", {{"SoundON", 1}, {"MusicON", 1}}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        KeyValueStore& kv = KeyValueStore::Current();
        // This has to happen before AddStore, since keys set later would not reach the fields
        // without another Load.
        for (auto& [k, v] : c.stored) kv.SetInt(k, v);
        kv.SetInt("LevelsState7", 1);
        kv.SetInt("Keys0", 1);  // the level-less entry counts into the sum as well
        kv.SetInt("Keys7", 3);
        kv.SetInt("Keys54", 2);
        kv.SetInt("Keys55", 3);  // beyond the lists: never read
        kv.SetInt("FlagAnimState7", 1);
        kv.SetInt("Carrots", 345);
        kv.SetInt("LastCompletedStage", 8);
        kv.SetInt("LastCompletedWayPoint", 9);
        kv.SetInt("KilledEnemies", 12);
        kv.SetInt("GRated", 1);
        SavingScript* s = AddStore(e.activeScene());
        EXPECT_EQ(s->soundON, c.soundON);
        EXPECT_EQ(s->musicON, c.musicON);
        // Sizes are asserted before the elements are read, because indexing a list that is too
        // short would be undefined behaviour.
        ASSERT_EQ(s->levelsState.size(), 55u);
        ASSERT_EQ(s->keys.size(), 55u);
        ASSERT_EQ(s->flagAnimState.size(), 55u);
        EXPECT_EQ(s->levelsState[7], 1);
        EXPECT_EQ(s->keys[7], 3);
        EXPECT_EQ(s->keys[54], 2);
        EXPECT_EQ(s->flagAnimState[7], 1);
        // Keys0 + Keys7 + Keys54 = 1 + 3 + 2 = 6; if Keys55 were read too, the sum would be 9.
        EXPECT_EQ(s->sumOfKeys, 6);
        EXPECT_EQ(s->carrots, 345);
        EXPECT_EQ(s->lastCompletedStage, 8);
        EXPECT_EQ(s->lastCompletedWayPoint, 9);
        EXPECT_EQ(s->killedEnemies, 12);
        EXPECT_EQ(s->gameRated, 1);
    }
}

TEST(SavingScriptSave, WritesExactlyTheProgressLayoutWithTheInMemoryValues) {
    Engine e;
    SavingScript* s = AddStore(e.activeScene());
    // Each list gets its own range, so a swapped list or a shifted index shows up: entry 5 is
    // 1005, 2005 or 3005 depending on the list.
    for (int i = 0; i < 55; ++i) {
        s->levelsState[i] = 1000 + i;
        s->keys[i] = 2000 + i;
        s->flagAnimState[i] = 3000 + i;
    }
    s->carrots = 11;
    s->lastCompletedStage = 12;
    s->lastCompletedWayPoint = 13;
    s->killedEnemies = 14;
    s->soundON = 0;
    s->musicON = 0;
    s->gameRated = 1;
    s->sumOfKeys = 999;          // derived: never stored
    s->startMenuFromMap = true;  // memory only
    // The capture has to exist before Save, or the log line would be missed.
    LogCapture log;
    s->Save();
    EXPECT_EQ(log.Count("Levels saved!!"), 1);
    KeyValueStore& kv = KeyValueStore::Current();
    std::map<std::string, int> expected;
    for (int i = 0; i < 55; ++i) {
        expected["LevelsState" + std::to_string(i)] = 1000 + i;
        expected["Keys" + std::to_string(i)] = 2000 + i;
        expected["FlagAnimState" + std::to_string(i)] = 3000 + i;
    }
    expected["Carrots"] = 11;
    expected["LastCompletedStage"] = 12;
    expected["LastCompletedWayPoint"] = 13;
    expected["KilledEnemies"] = 14;
    expected["SoundON"] = 0;
    expected["MusicON"] = 0;
    expected["GRated"] = 1;
    // Guards the test itself: a mistyped or doubled name in `expected` would merge entries or
    // leave one out, and the sizes would differ.
    ASSERT_EQ(expected.size(), LayoutKeys().size());
    // Same number of keys and every expected key present with its value: the same key set.
    EXPECT_EQ(kv.count(), 172);
    for (auto& [key, value] : expected) {
        EXPECT_TRUE(kv.HasKey(key)) << key;
        // The fallback -1 keeps a missing key from passing as a stored 0, which is the expected
        // value of SoundON and MusicON.
        EXPECT_EQ(kv.GetInt(key, -1), value) << key;
    }
    EXPECT_FALSE(kv.HasKey("LevelsState07"));  // plain decimal, no leading zeros

    // All 172 writes of one Save reach the database in one commit.
    int before = kv.transactionCount();
    // Save only hands the values over; the commit comes with the frame. That is why `before` is
    // read after Save, and the difference is exactly one.
    e.RunFrame(kFrame);
    EXPECT_EQ(kv.transactionCount(), before + 1);
}

// Progress falls back to 0 when its keys are gone, but an absent switch key leaves the field as it
// is. The 1 seen on a fresh start is therefore the field's initial value, not a fallback applied
// by Load.
TEST(SavingScriptSave, ProgressResetKeepsSoundAndMusicAsSwitched) {
    Engine e;
    SavingScript* s = AddStore(e.activeScene());
    s->levelsState[3] = 1;
    s->keys[3] = 3;
    s->carrots = 50;
    s->killedEnemies = 4;
    s->gameRated = 1;
    s->soundON = 0;
    s->musicON = 0;
    s->Save();
    // Ends a frame so that the save is committed before everything is deleted.
    e.RunFrame(kFrame);

    // The settings panel's reset: delete every key, then load.
    KeyValueStore::Current().DeleteAll();
    s->Load();
    EXPECT_EQ(s->levelsState, std::vector<int32_t>(55, 0));
    EXPECT_EQ(s->keys, std::vector<int32_t>(55, 0));
    EXPECT_EQ(s->carrots, 0);
    EXPECT_EQ(s->killedEnemies, 0);
    EXPECT_EQ(s->gameRated, 0);
    EXPECT_EQ(s->sumOfKeys, 0);
    EXPECT_EQ(s->soundON, 0);
    EXPECT_EQ(s->musicON, 0);
    // Load only changed memory; the switches return to the store with the next Save.
    EXPECT_FALSE(KeyValueStore::Current().HasKey("SoundON"));
    s->Save();  // the next save writes the switches back
    EXPECT_EQ(KeyValueStore::Current().GetInt("SoundON", -1), 0);
    EXPECT_EQ(KeyValueStore::Current().GetInt("MusicON", -1), 0);
}

TEST(SavingScriptInstance, SecondStoreRemovesItselfAtTheEndOfTheFrameAndLeavesTheFirstAlone) {
    Engine e;
    SavingScript* first = AddStore(e.activeScene());
    // Lets the first store run its Start, so the second one meets a store that is fully set up.
    e.RunFrame(kFrame);
    first->carrots = 42;  // in memory only: the second store must not reload or save it
    first->startMenuFromMap = true;
    KeyValueStore& kv = KeyValueStore::Current();

    SavingScript* second = nullptr;
    engine::GameObject* host = e.activeScene().CreateGameObject("spawner");
    // Runs `fn` from inside Update, which lets the test look at the moment between the creation of
    // the second store and the end of that frame. std::exchange empties `fn` before calling it, so
    // later frames do not create another store.
    struct Spawner final : engine::Behaviour {
        std::function<void()> fn;
        void Update() override {
            if (fn) std::exchange(fn, nullptr)();
        }
    };
    // The lambda captures locals by reference, so it must run while this test is still in scope,
    // which the next RunFrame ensures.
    host->AddComponent<Spawner>()->fn = [&] {
        second = AddStore(e.activeScene(), "SavingScript (2)");
        EXPECT_EQ(SavingScript::Instance(), first);
        EXPECT_EQ(CountStores(), 2);  // still there until the end of the frame
    };
    e.RunFrame(kFrame);
    // Proves only that the spawner ran. The object behind `second` is gone by now, so the pointer
    // may be compared but not dereferenced.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CountStores(), 1);
    EXPECT_EQ(SavingScript::Instance(), first);
    EXPECT_EQ(first->carrots, 42);
    EXPECT_TRUE(first->startMenuFromMap);
    EXPECT_EQ(kv.count(), 0);  // nothing was written by either store
    EXPECT_EQ(engine::Find("SavingScript (2)"), nullptr);
}

TEST(SavingScriptInstance, StoreAndStartMenuFromMapSurviveSceneLoadsThatBringAnotherStore) {
    Engine e;
    e.QueueActiveScene(std::make_unique<engine::Scene>("boot", 0));
    SavingScript* first = AddStore(e.activeScene());
    e.RunFrame(kFrame);  // Start: the store keeps itself across scene loads
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(first->gameObject().scene(), &e.persistentScene());
    first->startMenuFromMap = true;
    first->carrots = 7;

    // Going back to 1 covers a scene that is visited again, not just new ones.
    for (int index : {1, 2, 1}) {
        SCOPED_TRACE(index);
        auto next = std::make_unique<engine::Scene>("scene" + std::to_string(index), index);
        // The copy is added while Instance() already points to the first store, so it is the
        // newcomer that has to go, although it arrives with the scene.
        AddStore(*next);  // every scene of the build may carry its own copy
        e.QueueActiveScene(std::move(next));
        // Two frames leave room for the scene swap and for the copy to remove itself before the
        // stores are counted.
        e.RunFrame(kFrame);
        e.RunFrame(kFrame);
        EXPECT_EQ(e.activeScene().buildIndex(), index);
        EXPECT_EQ(CountStores(), 1);
        EXPECT_EQ(SavingScript::Instance(), first);
        EXPECT_TRUE(first->startMenuFromMap);
        EXPECT_EQ(first->carrots, 7);
    }
}

TEST(SavingScriptInstance, AnApplicationRestartStartsWithStartMenuFromMapFalse) {
    {
        // The inner scope stands for one run of the application: its end destroys the engine and
        // the store with it.
        Engine e;
        SavingScript* s = AddStore(e.activeScene());
        s->startMenuFromMap = true;
        s->Save();
    }
    EXPECT_EQ(SavingScript::Instance(), nullptr);  // absent between runs: callers see null
    Engine e;
    SavingScript* s = AddStore(e.activeScene());
    // Save ran while the flag was true, but the flag has no key in the layout, so nothing can
    // bring it back.
    EXPECT_FALSE(s->startMenuFromMap);
}

TEST(SavingScriptValues, DoublesRoundTripExactly) {
    Engine e;
    // Chosen for the edges of the format: signed zero, fractions without an exact binary form, a
    // subnormal, the largest values, infinity and the direct neighbour of 1.0, which is lost if
    // the text has too few digits.
    const double values[] = {0.0,
                             -0.0,
                             0.1,
                             1.0 / 3.0,
                             -2.5,
                             123456789.123456789,
                             1e-300,
                             5e-324,  // smallest subnormal
                             DBL_MAX,
                             -DBL_MAX,
                             std::numeric_limits<double>::infinity(),
                             std::nextafter(1.0, 2.0)};
    for (double v : values) {
        SavingScript::SaveDouble("d", v);
        double back = SavingScript::LoadDouble("d");
        // Compares bytes, not values: 0.0 == -0.0 is true, so a lost sign would slip through an
        // ordinary comparison.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << SavingScript::LoadString("d");
    }
    SavingScript::SaveDouble("d", 0.1);
    EXPECT_EQ(SavingScript::LoadString("d"), "0.1");  // the shortest text, '.' whatever the locale
    SavingScript::SaveDouble("d", std::numeric_limits<double>::quiet_NaN());
    // NaN is unequal even to itself, so it needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(SavingScript::LoadDouble("d")));

    // The whole text has to be a number: "1.5x" gives 0, not 1.5, and neither a leading space nor
    // a decimal comma is accepted.
    for (const char* bad : {"", "abc", "1,5", "1.5x", " 1.5"}) {
        SavingScript::SaveString("d", bad);
        EXPECT_EQ(SavingScript::LoadDouble("d"), 0.0) << bad;
    }
    EXPECT_EQ(SavingScript::LoadDouble("absent"), 0.0);
}

TEST(SavingScriptValues, GenericHelpersKeepTheKeyConventions) {
    Engine e;
    KeyValueStore& kv = KeyValueStore::Current();
    // Vectors are stored as one float per axis, with X, Y or Z added to the key.
    SavingScript::SaveVector2("pos", {1.5f, -2.0f});
    SavingScript::SaveVector3("cam", {3.0f, 4.0f, -10.0f});
    EXPECT_EQ(kv.GetFloat("posX"), 1.5f);
    EXPECT_EQ(kv.GetFloat("posY"), -2.0f);
    EXPECT_EQ(kv.GetFloat("camZ"), -10.0f);
    engine::Vec3 cam = SavingScript::LoadVector3("cam");
    EXPECT_EQ(cam.x, 3.0f);
    EXPECT_EQ(cam.y, 4.0f);
    EXPECT_EQ(cam.z, -10.0f);
    EXPECT_EQ(SavingScript::LoadVector2("pos").x, 1.5f);
    EXPECT_EQ(SavingScript::LoadVector2("none").y, 0.0f);

    SavingScript::SaveList("L", {5, 6, 7});
    EXPECT_EQ(kv.GetInt("L2"), 7);
    // The length comes from the caller and is not stored with the list. Asking for 5 of 3 saved
    // entries fills the rest with 0, and asking for 2 drops the third.
    EXPECT_EQ(SavingScript::LoadList("L", 5), (std::vector<int32_t>{5, 6, 7, 0, 0}));
    EXPECT_EQ(SavingScript::LoadList("L", 2), (std::vector<int32_t>{5, 6}));

    SavingScript::SaveFloat("f", 0.25f);
    SavingScript::SaveString("s", "text");
    SavingScript::SaveInt("i", -3);
    EXPECT_EQ(SavingScript::LoadFloat("f"), 0.25f);
    EXPECT_EQ(SavingScript::LoadString("s"), "text");
    EXPECT_EQ(SavingScript::LoadInt("i"), -3);
    EXPECT_EQ(SavingScript::LoadInt("absent"), 0);
    EXPECT_EQ(SavingScript::LoadFloat("absent"), 0.0f);
    EXPECT_EQ(SavingScript::LoadString("absent"), "");
}

// ---- development screenshots ---------------------------------------------------------------------

namespace {
// The folder is static state that outlives an Engine. Resetting it in a destructor keeps later
// tests unconfigured even when an assertion leaves the test early.
struct ScreenshotFolderGuard {
    ~ScreenshotFolderGuard() { SavingScript::SetScreenshotDirectory({}); }
};

// Holds the space bar for `frames` frames and returns how many captures that added. With
// frameCount() at 10 and `frames` at 3, the key goes down in frame 11 and up in frame 14, so it is
// held in 11, 12 and 13.
int HoldSpaceAndCount(Engine& e, int frames) {
    engine::ScriptedInput input;
    const int first = e.frameCount() + 1;
    input.Key(first, engine::Key::Space, true);
    input.Key(first + frames, engine::Key::Space, false);
    e.GetSystem<engine::Input>().SetSource(&input);
    // The record keeps growing across calls, so only the difference belongs to this one.
    const size_t before = engine::ScreenCapture::recorded().size();
    // The two extra frames cover the release and one frame after it, where a further capture would
    // be counted as well.
    for (int i = 0; i < frames + 2; ++i) e.RunFrame(kFrame);
    // `input` is a local variable, so it must be detached before returning or the engine would
    // keep a dangling pointer.
    e.GetSystem<engine::Input>().SetSource(nullptr);
    return static_cast<int>(engine::ScreenCapture::recorded().size() - before);
}
}  // namespace

// The parts are not padded: minute 3 becomes "3", not "03".
TEST(SavingScriptScreenshot, FileNameIsBuiltFromPlainDateAndTimeParts) {
    EXPECT_EQ(SavingScript::ScreenshotFileName(2024, 3, 7, 14, 3, 5),
              "screenshot_iPhone_2024_3_7_14_3_5.png");
    EXPECT_EQ(SavingScript::ScreenshotFileName(2025, 12, 31, 0, 59, 0),
              "screenshot_iPhone_2025_12_31_0_59_0.png");
}

TEST(SavingScriptScreenshot, SpaceBarCapturesOnlyWhenAFolderIsConfigured) {
    ScreenshotFolderGuard guard;
    Engine e;
    AddStore(e.activeScene());
    e.RunFrame(kFrame);

    LogCapture log;
    EXPECT_EQ(HoldSpaceAndCount(e, 3), 0);  // a player's build: the space bar does nothing
    EXPECT_FALSE(log.Contains("Taking screenshot to "));

    SavingScript::SetScreenshotDirectory("/tmp/shots");
    // The folder was given without a final slash; the setter adds it so that the file name can be
    // appended directly.
    EXPECT_EQ(SavingScript::ScreenshotDirectory(), "/tmp/shots/");
    EXPECT_EQ(HoldSpaceAndCount(e, 3), 3);  // one capture per frame while the bar is held
    const std::string& path = engine::ScreenCapture::recorded().back();
    EXPECT_EQ(path.rfind("/tmp/shots/screenshot_iPhone_", 0), 0u) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".png");
    int lines = 0;
    // rfind with position 0 matches only at the start of the line, and each match adds 1. The log
    // also spans the unconfigured half, which must contribute nothing to the 3.
    for (const auto& l : log.lines())
        lines += l.text.rfind("Taking screenshot to /tmp/shots/screenshot_iPhone_", 0) == 0;
    EXPECT_EQ(lines, 3);
}
