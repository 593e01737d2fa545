/*
 * Tests Synth from JSON text to 16-bit samples, judging the result by measured length, loudness
 * and pitch and not by stored reference audio. The helpers form the path: a recipe is parsed,
 * rendered, and its samples reduced to one level or one frequency that a test can bound. Later
 * tests turn to the recipe format, with its note names and error texts, and the last one renders
 * the recipes of the audio content folder by name.
 */
#include "engine/audio/synth/Synth.h"

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/core/Resources.h"

namespace {
using engine::SoundRecipe;
using engine::Synth;

// Uses EXPECT because gtest's ASSERT macros need a function returning void. A text that fails to
// parse marks the test as failed, but the caller still goes on with the recipe as it stands.
SoundRecipe Parsed(const std::string& text) {
    SoundRecipe r;
    std::string error;
    EXPECT_TRUE(SoundRecipe::Parse(text, r, error)) << error;
    return r;
}

// Root mean square over the samples [from, to) as a fraction of full scale: samples held at 16384
// give 0.5. The end is clamped to the buffer, so the default means "to the end", and an empty
// range gives 0 instead of dividing by zero.
double Rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) / 32768.0 : 0.0;
}

// Upward zero crossings per second: the pitch of a clean tone.
double Pitch(const std::vector<int16_t>& s, int rate) {
    // A tone crosses upward once per cycle, so 440 crossings in one second of samples read as 440
    // Hz. A cycle cut off at either end can cost one crossing, which is why the tests leave a few
    // hertz or a wide ratio as margin.
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    // An empty buffer gives 0/0, which is NaN and fails the comparisons made on it.
    return crossings * double(rate) / double(s.size());
}

TEST(Synth, SameRecipeGivesSameSamplesAndSeedChangesNoise) {
    const char* noise =
        R"({"kind":"effect","wave":"noise","frequency":800,"sustain":0.2,"decay":0.1,"seed":42})";
    auto a = Synth::Render(Parsed(noise));
    auto b = Synth::Render(Parsed(noise));
    EXPECT_EQ(a, b);
    // The seed is changed on the parsed recipe, so nothing else can account for the different
    // samples.
    SoundRecipe other = Parsed(noise);
    other.effect.seed = 43;
    EXPECT_NE(a, Synth::Render(other));
}

TEST(Synth, EffectLastsAttackSustainDecayAtAnyRate) {
    // The three stages add up to 0.4 s, whatever the rate: 3200 samples at 8000 Hz, 8820 at 22050
    // Hz.
    SoundRecipe r = Parsed(R"({"kind":"effect","wave":"square","attack":0.05,"sustain":0.1,"decay":0.25})");
    for (int rate : {8000, 22050, 44100, 48000}) {
        auto s = Synth::Render(r, rate);
        EXPECT_EQ(s.size(), size_t(std::lround(0.4 * rate))) << rate;
    }
    // A rate of 1000 is refused with an empty buffer, not rendered badly.
    EXPECT_TRUE(Synth::Render(r, 1000).empty());
}

TEST(Synth, EnvelopeShapesTheLevel) {
    auto s = Synth::Render(
        Parsed(R"({"kind":"effect","wave":"square","volume":0.5,"attack":0.1,"sustain":0.2,"decay":0.2})"));
    const int rate = Synth::kSampleRate;
    // The windows follow the envelope: the first 20 ms are the first fifth of the 0.1 s attack,
    // and 0.15 to 0.25 s lies well inside the sustain, which runs from 0.1 to 0.3 s.
    double rising = Rms(s, 0, rate / 50), held = Rms(s, rate * 15 / 100, rate * 25 / 100);
    // The last 10 ms of a 0.2 s decay, when the sound has almost died away.
    double tail = Rms(s, s.size() - rate / 100);
    EXPECT_GT(held, 0.3);  // a square at half volume is loud while held
    EXPECT_LT(rising, held * 0.3);
    EXPECT_LT(tail, held * 0.1);
    // ASSERT stops at the first bad sample; EXPECT could print thousands of failures.
    for (int16_t v : s) ASSERT_LT(std::abs(int(v)), 32767);  // never clips
}

TEST(Synth, SineHasItsPitchAndSlidesMovePitch) {
    const int rate = Synth::kSampleRate;
    auto flat =
        Synth::Render(Parsed(R"({"kind":"effect","wave":"sine","frequency":440,"sustain":1,"decay":0})"));
    EXPECT_NEAR(Pitch(flat, rate), 440.0, 3.0);
    // One octave per second upward: the second half is higher than the first.
    auto up = Synth::Render(
        Parsed(R"({"kind":"effect","wave":"sine","frequency":300,"slide":1,"sustain":1,"decay":0})"));
    // The halves lie half a second apart, so at one octave per second their pitches differ by half
    // an octave, a factor of about 1.41. Asking for 1.3 leaves room for counting errors.
    std::vector<int16_t> first(up.begin(), up.begin() + rate / 2), second(up.begin() + rate / 2, up.end());
    EXPECT_GT(Pitch(second, rate), Pitch(first, rate) * 1.3);
}

TEST(Synth, SlideBelowMinimumEndsTheSoundEarly) {
    SoundRecipe r = Parsed(
        R"({"kind":"effect","wave":"saw","frequency":400,"slide":-4,"minFrequency":100,"sustain":1,"decay":0})");
    // The sustain alone asks for one second, so a length near half of that can only come from the
    // pitch floor.
    auto s = Synth::Render(r);
    // 400 Hz falls to 100 Hz after two octaves, that is half a second.
    EXPECT_NEAR(double(s.size()) / Synth::kSampleRate, 0.5, 0.01);
    EXPECT_EQ(s.size(), r.SampleCount(Synth::kSampleRate));  // the clip length the engine uses
    EXPECT_GT(Rms(s), 0.05);
}

TEST(Synth, TuneLastsItsLongestVoiceAndLoopsCleanly) {
    SoundRecipe r = Parsed(R"({"kind":"tune","tempo":120,"loop":true,"voices":[
        {"wave":"square","notes":"C5:1 E5:1 | G5:2"},
        {"wave":"triangle","notes":"C3:2 R:1 G3:2.5"}]})");
    EXPECT_TRUE(r.loop);
    // At tempo 120 a beat lasts 0.5 s. The first voice has 1 + 1 + 2 = 4 beats, the second 2 + 1 +
    // 2.5 = 5.5, so the longer one sets the duration: 2.75 s.
    EXPECT_FLOAT_EQ(r.Duration(), 5.5f * 0.5f);
    auto s = Synth::Render(r);
    ASSERT_EQ(s.size(), size_t(std::lround(2.75 * Synth::kSampleRate)));
    EXPECT_GT(Rms(s), 0.05);
    // Every note releases inside its own length: the loop point is quiet on both sides.
    EXPECT_LT(std::abs(int(s.front())), 400);
    // 400 is about 1.2 percent of full scale, small enough that the jump from the last sample back
    // to the first stays faint.
    EXPECT_LT(std::abs(int(s.back())), 400);
    // The rest in the bass (beats 4..5) leaves only the lead sounding: quieter than both together.
    const int rate = Synth::kSampleRate;
    // The first window, 2.1 to 2.4 s, is beats 4.2 to 4.8: the lead ended at beat 4 and only the
    // bass note G3 sounds, from beat 3 to 5.5. The second, 0.1 to 0.4 s, lies in the first beat,
    // where both voices play.
    EXPECT_LT(Rms(s, rate * 21 / 10, rate * 24 / 10), Rms(s, rate * 1 / 10, rate * 4 / 10));
}

TEST(SoundRecipe, NoteNames) {
    // A rest gives 0 and a name that cannot be read gives -1, so callers can tell the two apart.
    // Pitches are equal tempered from A4: C#5 is four semitones higher, 440 * 2^(4/12) = 554.365.
    struct Case {
        const char* name;
        float hz;
    } cases[] = {{"A4", 440.0f}, {"C4", 261.626f}, {"C#5", 554.365f}, {"Eb3", 155.563f}, {"R", 0.0f},
                 {"-", 0.0f},    {"H4", -1.0f},    {"C", -1.0f},      {"C9", -1.0f},     {"A4x", -1.0f}};
    for (auto& c : cases) EXPECT_NEAR(SoundRecipe::NoteFrequency(c.name), c.hz, 0.01f) << c.name;
}

TEST(SoundRecipe, FaultsAreNamed) {
    struct Case {
        const char* text;
        const char* fragment;
    } cases[] = {
        {R"({"kind":"effect","frequncy":440})", "x.json: /frequncy: unknown key \"frequncy\""},
        {R"({"kind":"effect","wave":"pulse"})", "x.json: /wave: \"wave\" must be"},
        {R"({"kind":"effect","volume":3})", "x.json: /volume: \"volume\" must lie in"},
        {R"({"kind":"effect","volume":1e300})", "x.json: /volume: \"volume\" must lie in"},
        {R"({"kind":"effect","decay":"long"})", "x.json: /decay: \"decay\" must be a number"},
        {R"({"kind":"effect","sustain":0,"decay":0})", "x.json: length 0"},
        {R"({"kind":"song"})", "x.json: /kind: \"kind\" must be"},
        {R"({"wave":"sine"})", "x.json: a recipe needs \"kind\""},
        {R"(["effect"])", "x.json: wrong type: expected a sound recipe"},
        {R"({"kind":"tune","voices":[{"notes":"C5:1 X5:1"}]})", "x.json: /voices/0/notes: bad note \"X5:1\""},
        {R"({"kind":"tune","voices":[{"notes":"C5:0"}]})", "x.json: /voices/0/notes: bad length"},
        {R"({"kind":"tune","voices":[{"wave":"sine"}]})", "x.json: /voices/0: \"notes\" is missing"},
        {R"({"kind":"tune","voices":[{"notes":"C5:1"}, {"octave":"up"}]})", "x.json: /voices/1/octave: "},
        {R"({"kind":"tune","voices":[]})", "x.json: /voices: \"voices\" must be a non-empty list"},
        {R"({"kind":"tune"})", "x.json: a tune's \"voices\" is missing"},
        {"{\"kind\":\n\"effect\",,}", "x.json: line 2, column 10: bad JSON: syntax error"},
        {R"({"kind":"effect","kind":"tune"})", "x.json: /kind: key given twice"},
    };
    for (auto& c : cases) {
        SoundRecipe r;
        std::string error;
        EXPECT_FALSE(SoundRecipe::Parse(c.text, r, error, "x.json")) << c.text;
        // Searching backward from position 0 can match only at the start, so this asks whether the
        // error begins with the fragment; the rest of the message stays free to change.
        EXPECT_EQ(error.rfind(c.fragment, 0), 0u) << c.text << " -> " << error;
    }
    // Comments are allowed, as in every content file.
    Parsed("// a short blip\n{\"kind\": \"effect\", /* high */ \"frequency\": 880}");
}

TEST(SoundRecipe, EveryContentRecipeRendersAudibly) {
    namespace fs = std::filesystem;
    int count = 0;
    for (auto& entry : fs::directory_iterator(engine::Resources::ContentPath("audio"))) {
        if (entry.path().extension() != ".json") continue;
        // RenderNamed takes the bare name, without folder or extension.
        std::string name = entry.path().stem().string(), error;
        bool loop = false;
        auto s = Synth::RenderNamed(name, error, &loop);
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_GT(Rms(s), 0.02) << name;
        ++count;
    }
    // Guards against passing because the folder held no recipes.
    EXPECT_GT(count, 0);
    std::string error;
    // An unknown name must give no samples and an error that says why.
    EXPECT_TRUE(Synth::RenderNamed("no_such_sound", error).empty());
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
