/*
 * Plays sounds into a backend that records what it is told, and checks the order, time and volume
 * of those records; a second fixture loads clips from JSON files in a temporary content directory.
 * In the first part a test sets the fields of a source, calls Play() or Stop() or changes its
 * activation, and runs frames for whatever depends on time. Calls on a source reach the records at
 * once, while a volume or mute change arrives with the next frame. The second part goes through
 * the global Resources state, so its fixture sets that up and restores it around each test.
 */
#include "engine/audio/AudioSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

using namespace engine;
using Kind = RecordingAudioBackend::Record::Kind;

namespace {

class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        // Set before a test creates its first source, so that everything the sources do is
        // recorded.
        engine.GetSystem<AudioSystem>().SetBackend(&backend);
        jump.name = "jump";
        jump.length = 0.5f;
        music.name = "music";
        music.length = 8;
        endless.name = "endless";  // length unknown
    }
    AudioSource* Source(const char* name = "sfx") {
        return engine.activeScene().CreateGameObject(name)->AddComponent<AudioSource>();
    }
    void Run(float seconds) { engine.RunFor(seconds, 0.1f); }

    // Sources hold plain pointers to these clips. Members are destroyed in reverse order, so the
    // engine and its sources go first.
    AudioClip jump, music, endless;
    RecordingAudioBackend backend;  // outlives the engine, which releases its sources into it
    Engine engine;
};

TEST_F(AudioTest, PlayRecordsClipSourceTimeAndVolume) {
    AudioSource* a = Source("a");
    AudioSource* b = Source("b");
    EXPECT_NE(a->id(), b->id());
    // Moves the engine clock off zero, so that the recorded time of 0.3 s can only be the engine's
    // time.
    Run(0.3f);
    a->clip = &jump;
    a->volume = 0.7f;
    a->Play();
    b->clip = &music;
    b->loop = true;
    b->Play();
    // Both records are there without a frame in between: Play() reaches the backend directly.
    ASSERT_EQ(backend.records().size(), 2u);
    const auto& r = backend.records()[0];
    EXPECT_EQ(r.kind, Kind::Play);
    EXPECT_EQ(r.source, a->id());
    EXPECT_EQ(r.clip, "jump");
    EXPECT_NEAR(r.time, 0.3, 1e-6);
    EXPECT_FLOAT_EQ(r.volume, 0.7f);
    EXPECT_FALSE(r.loop);
    EXPECT_EQ(backend.records()[1].source, b->id());
    EXPECT_TRUE(backend.records()[1].loop);
    EXPECT_EQ(engine.GetSystem<AudioSystem>().playingCount(), 2);
}

TEST_F(AudioTest, NonLoopingSourceStopsPlayingAfterTheClipLength) {
    AudioSource* s = Source();
    s->clip = &jump;
    // Starting at 0.1 s makes the clock of the source differ from the engine's: after 0.4 s of
    // play time() is 0.4, not 0.5.
    Run(0.1f);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Run(0.4f);  // 0.4 of 0.5 s
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.4f, 1e-5);
    Run(0.1f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->playingClip(), nullptr);
    EXPECT_EQ(engine.GetSystem<AudioSystem>().playingCount(), 0);
    s->Stop();  // already over: nothing to tell the backend
    // The one record is the Play; a clip that runs out by itself sends no Stop.
    EXPECT_EQ(backend.records().size(), 1u);
}

TEST_F(AudioTest, PlayReplacesWhatTheSourcePlayedAndRestartsTheClock) {
    AudioSource* s = Source();
    s->clip = &jump;
    s->Play();
    Run(0.3f);
    s->clip = &music;
    s->Play();
    EXPECT_EQ(s->playingClip(), &music);
    Run(0.3f);
    s->clip = &jump;
    s->Play();  // the same clip again starts it over
    // Plays began at 0, 0.3 and 0.6 s and it is now 1.0 s. A clock kept from the first start would
    // be past the 0.5 s of the clip.
    Run(0.4f);
    EXPECT_TRUE(s->isPlaying());  // 0.4 s into the new start, 1.0 s after the first
    auto plays = backend.plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "jump");
    EXPECT_EQ(plays[1].clip, "music");
    EXPECT_EQ(plays[2].clip, "jump");
    EXPECT_NEAR(plays[2].time, 0.6, 1e-5);
    for (auto& p : plays) EXPECT_EQ(p.source, s->id());
}

TEST_F(AudioTest, LoopingAndUnknownLengthPlayUntilStopped) {
    AudioSource* looped = Source("loop");
    looped->clip = &jump;
    looped->loop = true;
    looped->Play();
    AudioSource* unknown = Source("unknown");
    unknown->clip = &endless;
    unknown->Play();
    // Ten times the length of the looped clip; the other clip never had its length set, so it has
    // no end to reach.
    Run(5);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_TRUE(unknown->isPlaying());
    looped->Stop();
    unknown->Stop();
    EXPECT_FALSE(looped->isPlaying());
    EXPECT_FALSE(unknown->isPlaying());
    const auto& r = backend.records();
    // Two plays, then two stops in call order, so index 2 is the Stop of the looped source.
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[2].kind, Kind::Stop);
    EXPECT_EQ(r[2].source, looped->id());
    EXPECT_NEAR(r[2].time, 5.0, 1e-4);
}

TEST_F(AudioTest, VolumeAndMuteReachThePlayingSoundAtTheEndOfTheFrame) {
    AudioSource* s = Source();
    s->clip = &music;
    s->volume = 0.9f;
    s->Play();
    Run(0.1f);
    s->volume = 0.4f;
    Run(0.1f);
    s->mute = true;
    Run(0.1f);
    s->mute = false;
    s->volume = 3;  // out of range: the backend hears 1
    // Three frames, yet one record: the backend hears a volume only when it changes. The same
    // holds for the first frame after Play(), where 0.9 was already known.
    Run(0.3f);
    const auto& r = backend.records();
    // The Play at 0.9, then the changes to 0.4, 0 (muted) and 1 (limited from 3).
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].kind, Kind::Volume);
    EXPECT_FLOAT_EQ(r[1].volume, 0.4f);
    EXPECT_FLOAT_EQ(r[2].volume, 0);
    EXPECT_FLOAT_EQ(r[3].volume, 1);
    EXPECT_TRUE(s->isPlaying());  // muted sources play on

    AudioSource* quiet = Source("quiet");
    quiet->mute = true;
    quiet->clip = &jump;
    quiet->Play();
    // No frame has run since Play(), so the Play record itself must already carry the muted
    // volume.
    EXPECT_FLOAT_EQ(backend.records().back().volume, 0);
}

TEST_F(AudioTest, ActivationPlaysOnAwakeDeactivationStopsDestroyReleases) {
    GameObject* go = engine.activeScene().CreateGameObject("music");
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = &music;
    s->playOnAwake = true;
    Run(0.2f);
    EXPECT_TRUE(backend.records().empty());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    {
        LogCapture log;
        // Leaves a warning in the log and no record, as the list of kinds below shows.
        s->Play();  // inactive: refused
        EXPECT_EQ(log.Count("Cannot play a disabled audio source (on 'music')"), 1);
    }
    go->SetActive(true);
    s->clip = nullptr;
    s->Play();  // nothing to play: the source falls silent
    EXPECT_FALSE(s->isPlaying());
    // Kept now, because the source must not be read once its object is destroyed.
    uint32_t id = s->id();
    Destroy(go);
    // The release is read after a frame has run, since Destroy() need not act at once.
    Run(0.1f);
    std::vector<Kind> kinds;
    for (auto& r : backend.records()) kinds.push_back(r.kind);
    // Activation plays and deactivation stops; the second activation plays again and Play()
    // without a clip stops that. The source is then silent, so destroying it adds a Release and no
    // further Stop.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Play, Kind::Stop, Kind::Play, Kind::Stop, Kind::Release}));
    EXPECT_EQ(backend.records().back().source, id);
}

TEST_F(AudioTest, OperationsAreCallableByName) {
    // Must come before the calls by name, which find the operations through the registry.
    RegisterAudioModule(TypeRegistry::Global());
    AudioSource* s = Source("sfx");
    s->clip = &jump;
    EXPECT_TRUE(InvokeOperation(s->gameObject(), "AudioSource.Play", CallArgument::None()));
    EXPECT_TRUE(s->isPlaying());
    // An operation can be named with its component type, as above, or alone.
    EXPECT_TRUE(InvokeOperation(s->gameObject(), "Stop", CallArgument::None()));
    EXPECT_FALSE(s->isPlaying());
}

// ---- clips from content --------------------------------------------------------------------------

class AudioClipLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The content root is global, so the old one is kept for TearDown() to put back.
        previous = Resources::ContentRoot();
        // The name contains the address of the fixture, so two fixtures alive in one process
        // cannot share a directory.
        dir = std::filesystem::temp_directory_path() /
              ("quickhop_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir / "audio");
        Resources::SetContentRoot(dir.string());
        Resources::RegisterLoader<AudioClip>(&AudioClip::Load);
    }
    void TearDown() override {
        // Drops the loaded clips, so none from this directory is left for a later test; pointers
        // from Get() must not be used after this.
        Resources::Clear();
        Resources::SetContentRoot(previous);
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a test loads it. The audio directory must exist already.
        std::ofstream(dir / "audio" / (name + ".json")) << text;
    }
    std::string previous;
    std::filesystem::path dir;
};

TEST_F(AudioClipLoadTest, ReadsNameLengthAndLoop) {
    Write("tune", R"({"kind": "tune", "tempo": 120, "loop": true, "length": 12.5, "voices": []})");
    Write("blip", R"({"kind": "effect", "frequency": 440})");
    std::string error;
    // The bare name is enough: the directory below the content root and the .json ending are added
    // in loading.
    const AudioClip* tune = Resources::Get<AudioClip>("tune", &error);
    ASSERT_TRUE(tune) << error;
    EXPECT_EQ(tune->name, "tune");
    EXPECT_EQ(tune->path, (dir / "audio" / "tune.json").string());
    EXPECT_FLOAT_EQ(tune->length, 12.5f);
    EXPECT_TRUE(tune->loop);
    const AudioClip* blip = Resources::Get<AudioClip>("blip", &error);
    ASSERT_TRUE(blip) << error;
    // Without a length the clip gets 0, which stands for unknown, and without a loop entry it does
    // not loop.
    EXPECT_EQ(blip->length, 0);
    EXPECT_FALSE(blip->loop);
}

TEST_F(AudioClipLoadTest, BadRecipesFailWithTheFileNamed) {
    // The text is 9 characters long and stops where a value must follow, so the error is at column
    // 10, just past the end.
    Write("broken", R"({"kind": )");
    Write("list", R"([1, 2])");
    // Zero is allowed, so the check has to turn down negative numbers only.
    Write("negative", R"({"length": -1})");
    struct Case {
        const char* name;
        std::string message;
    };
    for (const Case& c :
         {Case{"broken", "broken.json: line 1, column 10: bad JSON: syntax error"},
          Case{"list", "list.json: wrong type: expected a sound recipe object, got array"},
          Case{"negative", "negative.json: /length: expected a number of seconds (0 or more)"},
          Case{"missing", (dir / "audio" / "missing.json").string() + ": cannot open file"}}) {
        std::string error;
        EXPECT_FALSE(Resources::Get<AudioClip>(c.name, &error));
        // A search for a part of the text, since the first three expected messages leave out the
        // directory in front of the file name.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

}  // namespace
