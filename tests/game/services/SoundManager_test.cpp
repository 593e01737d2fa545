/*
 * Drives a sound manager inside small scenes and checks which clip reaches which audio source,
 * using the plays that a recording backend has collected. Two tables pair field names with member
 * pointers, so one fixture can create the sources and clips, assign them to the manager and later
 * turn recorded source ids back into names. The tests call the manager and compare its plays as
 * "source:clip" strings in the order they happened. A settings store in the same scene holds the
 * sound and music switches, which the tests set through the fixture's constructor or change
 * between calls.
 */
#include "game/services/SoundManager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "game/services/SavingScript.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::Engine;
using engine::RecordingAudioBackend;
using game::SavingScript;
using game::SoundManager;
using Kind = RecordingAudioBackend::Record::Kind;

namespace {

using SourceField = engine::Ref<AudioSource> SoundManager::*;
using ClipField = const AudioClip* SoundManager::*;

// Ties the text of a field's name to the field itself. The fixture uses the pair in both
// directions: to fill the field when it builds the scene, and to find the name again from a
// recorded id.
struct NamedSource {
    const char* name;
    SourceField field;
};
const NamedSource kSources[] = {
    {"carrotSource1", &SoundManager::carrotSource1},   {"carrotSource2", &SoundManager::carrotSource2},
    {"carrotSource3", &SoundManager::carrotSource3},   {"jumpSource", &SoundManager::jumpSource},
    {"otherSource", &SoundManager::otherSource},       {"other2Source", &SoundManager::other2Source},
    {"cutsceneSource", &SoundManager::cutsceneSource}, {"keySource", &SoundManager::keySource},
    {"musicSource", &SoundManager::musicSource},
};

struct NamedClip {
    const char* name;
    ClipField field;
};
// Entry i here describes element i of the fixture's `clips` array, which takes its length from
// this table, so a clip added here gets its storage and its name without further changes.
const NamedClip kClips[] = {
    {"jump", &SoundManager::jump},
    {"doubleJump", &SoundManager::doubleJump},
    {"spring_jump", &SoundManager::spring_jump},
    {"collect_carrot", &SoundManager::collect_carrot},
    {"collect_key", &SoundManager::collect_key},
    {"end_level", &SoundManager::end_level},
    {"obstacle", &SoundManager::obstacle},
    {"death", &SoundManager::death},
    {"kill_enemy", &SoundManager::kill_enemy},
    {"ui_button_active", &SoundManager::ui_button_active},
    {"music", &SoundManager::music},
    {"menuMusic", &SoundManager::menuMusic},
    {"startAnimMusic", &SoundManager::startAnimMusic},
    {"lever", &SoundManager::lever},
    {"fuse", &SoundManager::fuse},
    {"swoosh", &SoundManager::swoosh},
    {"explosion", &SoundManager::explosion},
    {"explosion_flag", &SoundManager::explosion_flag},
};

// A scene of the given build index with a store and a manager whose sources are child objects
// named after their fields; `skipSource` / `skipClip` leave one unassigned.
class SoundScene {
public:
    // Builds everything a play needs: backend, scene, store with its switches, then the manager
    // with its sources and clips. With the defaults both switches are on and no field is left
    // empty, so a test names just what it wants to differ.
    explicit SoundScene(int buildIndex, int soundON = 1, int musicON = 1, const char* skipSource = nullptr,
                        const char* skipClip = nullptr) {
        // The recording backend goes in before any source is created, so that the record covers
        // the whole life of the scene.
        e.GetSystem<engine::AudioSystem>().SetBackend(&backend);
        e.QueueActiveScene(std::make_unique<engine::Scene>("scene", buildIndex));
        store = e.activeScene().CreateGameObject("SavingScript")->AddComponent<SavingScript>();
        store->soundON = soundON;
        store->musicON = musicON;
        engine::GameObject* host = e.activeScene().CreateGameObject("SoundManager");
        manager = host->AddComponent<SoundManager>();
        for (const NamedSource& s : kSources) {
            // The names are compared as std::string because == on two `const char*` would compare
            // addresses, not text.
            if (skipSource && std::string(skipSource) == s.name) continue;
            // The member pointer selects the field to fill: for the entry "jumpSource" this
            // creates a child object of that name and stores its new AudioSource in
            // `manager->jumpSource`.
            manager->*s.field =
                e.activeScene().CreateGameObject(s.name, &host->transform())->AddComponent<AudioSource>();
        }
        for (size_t i = 0; i < std::size(kClips); ++i) {
            // The name is set before the skip test, so `Clip` still finds a skipped clip; it is
            // just the manager's field that stays unassigned.
            clips[i].name = kClips[i].name;
            if (skipClip && std::string(skipClip) == kClips[i].name) continue;
            manager->*kClips[i].field = &clips[i];
        }
    }
    // The plays so far as "source:clip".
    std::vector<std::string> Plays() const {
        std::vector<std::string> out;
        for (const auto& r : backend.plays()) out.push_back(SourceName(r.source) + ":" + r.clip);
        return out;
    }
    // Searches the manager's current fields for the source with this id. Fields that are empty are
    // passed over, and an id that no field holds gives "?", which shows up in a failed comparison
    // instead of stopping the test.
    std::string SourceName(uint32_t id) const {
        for (const NamedSource& s : kSources)
            if (AudioSource* a = (manager->*s.field).get(); a && a->id() == id) return s.name;
        return "?";
    }
    // Returns the address of the fixture's own clip, so that tests can compare it with
    // `playingClip()` by identity. An unknown name gives null.
    AudioClip* Clip(const char* name) {
        for (size_t i = 0; i < std::size(kClips); ++i)
            if (std::string(kClips[i].name) == name) return &clips[i];
        return nullptr;
    }

    // Members are destroyed in the reverse of their declaration order, so keeping `clips` and
    // `backend` above `e` is what makes them outlive the engine.
    AudioClip clips[std::size(kClips)];
    RecordingAudioBackend backend;  // outlive the engine, which releases its sources into them
    Engine e;
    SavingScript* store = nullptr;
    SoundManager* manager = nullptr;
};

}  // namespace

// The inner block ends the fixture's life, and the engine and its scene with it, before the last
// check; after that the static instance must read as null and not as a dangling pointer.
TEST(SoundManager, RegistersItselfAndIsAbsentWithItsScene) {
    {
        SoundScene s(2);
        EXPECT_EQ(SoundManager::Instance(), s.manager);
        engine::GameObject* other = s.e.activeScene().CreateGameObject("Another");
        auto* later = other->AddComponent<SoundManager>();
        EXPECT_EQ(SoundManager::Instance(), later);  // the one created last is in use
    }
    EXPECT_EQ(SoundManager::Instance(), nullptr);
}

TEST(SoundManager, EffectsFollowTheSoundMapAndTheSoundSwitch) {
    struct Pair {
        ClipField clip;
        SourceField source;
        const char* expected;
    };
    // The order matters for two checks below: the plays are compared as a sequence, and
    // `otherSource` appears twice, with `ui_button_active` last, so that is the clip it must hold
    // at the end.
    const Pair map[] = {
        {&SoundManager::jump, &SoundManager::jumpSource, "jumpSource:jump"},
        {&SoundManager::doubleJump, &SoundManager::jumpSource, "jumpSource:doubleJump"},
        {&SoundManager::kill_enemy, &SoundManager::otherSource, "otherSource:kill_enemy"},
        {&SoundManager::collect_key, &SoundManager::keySource, "keySource:collect_key"},
        {&SoundManager::obstacle, &SoundManager::other2Source, "other2Source:obstacle"},
        {&SoundManager::end_level, &SoundManager::other2Source, "other2Source:end_level"},
        {&SoundManager::swoosh, &SoundManager::cutsceneSource, "cutsceneSource:swoosh"},
        {&SoundManager::ui_button_active, &SoundManager::otherSource, "otherSource:ui_button_active"},
    };
    // With 1 the expected list fills up with all the rows of the table; with 0 and 2 it stays
    // empty, so the same comparison then proves silence.
    for (int soundON : {1, 0, 2}) {  // only exactly 1 means on
        SCOPED_TRACE(soundON);
        SoundScene s(3, soundON);
        std::vector<std::string> expected;
        for (const Pair& p : map) {
            s.manager->PlaySingle(s.manager->*p.clip, s.manager->*p.source);
            if (soundON == 1) expected.push_back(p.expected);
        }
        // Compared before `StartMusic` is called, since the music would add a play of its own to
        // the record.
        EXPECT_EQ(s.Plays(), expected);
        // Each source holds its latest clip; sounds on different sources overlap.
        if (soundON == 1) {
            EXPECT_TRUE(s.manager->jumpSource->isPlaying());
            EXPECT_TRUE(s.manager->keySource->isPlaying());
            EXPECT_EQ(s.manager->otherSource->playingClip(), s.Clip("ui_button_active"));
        }
        // The fixture's musicON is 1 in all three rounds, so the level music has to start even in
        // those where soundON silenced the effects.
        s.manager->StartMusic();  // the music switch alone decides the music
        EXPECT_EQ(s.manager->musicSource->playingClip(), s.Clip("music"));
    }
}

// Goes through the ways a play can lack something: a source field never assigned, a clip field
// never assigned, a literal null source, a source destroyed later, and finally no settings store.
// None of them may crash or leave a play in the record.
TEST(SoundManager, MissingClipsOrSourcesAreSilent) {
    SoundScene s(2, 1, 1, /*skipSource=*/"jumpSource", /*skipClip=*/"lever");
    s.manager->PlaySingle(s.manager->jump, s.manager->jumpSource);    // no source
    s.manager->PlaySingle(s.manager->lever, s.manager->otherSource);  // no clip
    s.manager->PlaySingle(s.manager->death, nullptr);
    EXPECT_TRUE(s.Plays().empty());
    // After this and one frame the manager's field still refers to a source that is gone. The
    // field is deliberately not cleared here, because the manager has to notice by itself.
    engine::Destroy(&s.manager->otherSource->gameObject());
    s.e.RunFrame(1.0f / 60);
    s.manager->PlaySingle(s.manager->kill_enemy, s.manager->otherSource);  // source destroyed since
    EXPECT_TRUE(s.Plays().empty());

    // Without a store no switch reads as on.
    engine::Destroy(&s.store->gameObject());
    s.e.RunFrame(1.0f / 60);
    // Without this check the silence below could not be put down to the missing store. The clips
    // and sources used from here on are still assigned, so nothing else explains it.
    ASSERT_EQ(SavingScript::Instance(), nullptr);
    s.manager->PlaySingle(s.manager->death, s.manager->other2Source);
    s.manager->PlayCarrotSoundSingle();
    s.manager->StartMusic();
    EXPECT_TRUE(s.Plays().empty());
}

// `nextCarrotSource()` counts from 0 while the field names count from 1. Four plays use indices 0,
// 1, 2 and 0 again, which leaves the next index at 1, that is `carrotSource2`.
TEST(SoundManager, CarrotsRotateOverThreeSources) {
    SoundScene s(2);
    for (int i = 0; i < 4; ++i) s.manager->PlayCarrotSoundSingle();
    EXPECT_EQ(s.Plays(),
              (std::vector<std::string>{"carrotSource1:collect_carrot", "carrotSource2:collect_carrot",
                                        "carrotSource3:collect_carrot", "carrotSource1:collect_carrot"}));
    EXPECT_TRUE(s.manager->carrotSource2->isPlaying());  // not cut off by the fourth
    EXPECT_EQ(s.manager->nextCarrotSource(), 1);

    // The switch is read at the time of the call, so a change in the store takes effect without
    // rebuilding the scene.
    s.store->soundON = 0;
    s.manager->PlayCarrotSoundSingle();
    EXPECT_EQ(s.manager->nextCarrotSource(), 1);  // switched off: the rotation does not move
    EXPECT_EQ(s.Plays().size(), 4u);
}

// The index moves on after a successful play and not otherwise. The first call plays on source 1
// and moves to index 1; the other four meet the empty field there and leave it, so the rotation
// does not skip ahead to source 3.
TEST(SoundManager, AMissingCarrotSourceStopsTheRotation) {
    {
        SoundScene s(2, 1, 1, /*skipSource=*/"carrotSource2");
        for (int i = 0; i < 5; ++i) s.manager->PlayCarrotSoundSingle();
        EXPECT_EQ(s.Plays(), std::vector<std::string>{"carrotSource1:collect_carrot"});
        EXPECT_EQ(s.manager->nextCarrotSource(), 1);
    }
    // Here the very first call fails for want of a clip, so the index is still at its starting
    // value 0.
    SoundScene noClip(2, 1, 1, nullptr, /*skipClip=*/"collect_carrot");
    noClip.manager->PlayCarrotSoundSingle();
    EXPECT_TRUE(noClip.Plays().empty());
    EXPECT_EQ(noClip.manager->nextCarrotSource(), 0);
}

// Build index 0 is the boot scene, 1 the menu, and from 2 on a level whose number is the index
// minus one, so 55 stands for level 54.
TEST(SoundManager, StartMusicPicksTheClipByBuildIndex) {
    struct Case {
        int buildIndex;
        int musicON;
        // Name of the clip field to leave unassigned; null assigns them all.
        const char* skipClip;
        std::vector<std::string> plays;
    };
    const Case cases[] = {
        {0, 1, nullptr, {}},                         // boot scene: nothing
        {1, 1, nullptr, {"musicSource:menuMusic"}},  // menu
        {2, 1, nullptr, {"musicSource:music"}},      // level 1
        {55, 1, nullptr, {"musicSource:music"}},     // level 54
        {1, 0, nullptr, {}},                         // music switched off
        {5, 0, nullptr, {}},
        {4, 1, "music", {}},  // a level without its clip plays no menu music
        {1, 1, "menuMusic", {}},
    };
    for (const Case& c : cases) {
        // Puts the build index and the switch into a failure message, for example "5 musicON 0",
        // since the cases share the same check.
        SCOPED_TRACE(std::to_string(c.buildIndex) + " musicON " + std::to_string(c.musicON));
        SoundScene s(c.buildIndex, 1, c.musicON, nullptr, c.skipClip);
        s.manager->StartMusic();
        EXPECT_EQ(s.Plays(), c.plays);
    }
}

// Each world's levels play that world's loop; a world that has none (no entry, or null) plays the
// common level music, and the menu keeps its own.
TEST(SoundManager, LevelMusicFollowsTheLevelsWorld) {
    // The manager gets plain pointers to these clips, so they are declared outside the loop and
    // outlive each case's scene.
    AudioClip meadow, forest;
    meadow.name = "meadow";
    forest.name = "forest";
    struct Case {
        int buildIndex;
        std::vector<const AudioClip*> worlds;
        const char* plays;
    };
    // The list is indexed by world, starting with world 1 at entry 0. Build index 7 is level 6 in
    // world 2 and needs entry 1; build index 13 is level 12 in world 3 and needs entry 2, which a
    // list of two does not have, so the common music plays.
    const Case cases[] = {
        {2, {&meadow}, "musicSource:meadow"},              // level 1
        {6, {&meadow}, "musicSource:meadow"},              // level 5, the meadow's last
        {7, {&meadow}, "musicSource:music"},               // level 6 opens world 2, which has none
        {7, {&meadow, nullptr}, "musicSource:music"},      // nor with an empty entry
        {7, {&meadow, &forest}, "musicSource:forest"},     // level 6
        {13, {&meadow, &forest}, "musicSource:music"},     // level 12: world 3
        {55, {&meadow, &forest}, "musicSource:music"},     // level 54
        {1, {&meadow, &forest}, "musicSource:menuMusic"},  // the menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buildIndex);
        SoundScene s(c.buildIndex);
        s.manager->worldMusic = c.worlds;
        s.manager->StartMusic();
        EXPECT_EQ(s.Plays(), (std::vector<std::string>{c.plays}));
    }
}

TEST(SoundManager, MusicRestartsAndReplacesTheOpeningMusic) {
    SoundScene s(1);
    s.manager->StartAnimMusic();
    EXPECT_EQ(s.manager->musicSource->playingClip(), s.Clip("startAnimMusic"));
    s.e.RunFor(1.0f);
    s.manager->StartMusic();  // the menu music replaces the opening animation's
    EXPECT_EQ(s.manager->musicSource->playingClip(), s.Clip("menuMusic"));
    // Lets playback move on by a second; without it a time near 0 would not show that the next
    // call restarts the clip.
    s.e.RunFor(1.0f);
    s.manager->StartMusic();  // and starts over from the beginning when called again
    EXPECT_NEAR(s.manager->musicSource->time(), 0.0f, 1e-6);
    // Opening music, menu music and the restarted menu music make three plays, so a restart with
    // the same clip counts as a new play.
    EXPECT_EQ(s.Plays().size(), 3u);

    s.manager->StopMusic();
    EXPECT_FALSE(s.manager->musicSource->isPlaying());
    // The source's own flag is not enough: the backend must also have received the stop as its
    // latest record.
    EXPECT_EQ(s.backend.records().back().kind, Kind::Stop);

    // With the switch off both calls below must leave the count at three.
    s.store->musicON = 0;
    s.manager->StartAnimMusic();
    s.manager->StartMusic();
    EXPECT_EQ(s.Plays().size(), 3u);
    s.store->musicON = 1;  // the settings panel switches music on in the menu: menu music at once
    s.manager->StartMusic();
    EXPECT_EQ(s.manager->musicSource->playingClip(), s.Clip("menuMusic"));
}
