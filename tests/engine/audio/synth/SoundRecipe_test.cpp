/*
 * Holds SoundRecipe::SampleCount against a slow reference that walks the sound one sample at a
 * time until its pitch falls below the floor. The recipes come first from a table of inline JSON
 * whose pitches move in different ways, then from the .json files in the audio content folder.
 * Both counts use Synth::kSampleRate and must agree exactly, with no tolerance.
 */
#include "engine/audio/synth/SoundRecipe.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/synth/Synth.h"
#include "engine/core/Resources.h"

using engine::SoundRecipe;

namespace {
// The length by its definition: the first sample whose pitch is below the floor.
size_t SampleBySample(const SoundRecipe& r, int rate) {
    // Rounds to the nearest sample, so a product that lands a hair below a whole number does not
    // lose one.
    const size_t total = static_cast<size_t>(std::lround(r.Duration() * rate));
    // Only an effect can be cut short by its pitch; other kinds run their full duration.
    if (r.kind != SoundRecipe::Kind::Effect) return total;
    // The comparison is strict: a pitch exactly on the floor still sounds. The noise recipe below
    // starts on its floor of 100, so it tests this edge.
    for (size_t i = 0; i < total; ++i)
        if (r.EffectFrequency(static_cast<double>(i) / rate) < r.effect.minFrequency) return i;
    return total;
}
}  // namespace

TEST(SoundRecipeSampleCount, EndsAtTheFirstSampleBelowTheFloorForEveryShapeOfPitch) {
    const char* recipes[] = {
        R"({"kind":"effect","wave":"saw","frequency":400,"slide":-4,"minFrequency":100,"sustain":1,"decay":0})",
        R"({"kind":"effect","wave":"square","frequency":300,"slide":1,"deltaSlide":-9,"minFrequency":150,"sustain":1})",
        R"({"kind":"effect","wave":"sine","frequency":200,"slide":-0.5,"vibratoDepth":0.4,"vibratoSpeed":30,
            "minFrequency":150,"sustain":1})",
        R"({"kind":"effect","wave":"sine","frequency":200,"vibratoDepth":0.3,"vibratoSpeed":5,"minFrequency":150,
            "sustain":1})",
        R"({"kind":"effect","wave":"sine","frequency":500,"slide":-1,"arpeggioTime":0.2,"arpeggioMultiplier":0.5,
            "minFrequency":200,"sustain":1})",
        R"({"kind":"effect","wave":"sine","frequency":500,"slide":-1,"vibratoDepth":0.2,"vibratoSpeed":9,
            "sustain":1})",
        R"({"kind":"effect","wave":"noise","frequency":100,"slide":-2,"minFrequency":100,"sustain":0.5})",
    };
    for (const char* text : recipes) {
        SCOPED_TRACE(text);
        SoundRecipe r;
        std::string error;
        ASSERT_TRUE(SoundRecipe::Parse(text, r, error)) << error;
        EXPECT_EQ(r.SampleCount(engine::Synth::kSampleRate), SampleBySample(r, engine::Synth::kSampleRate));
    }
    // And the game's own sounds.
    int checked = 0;
    for (const auto& file : std::filesystem::directory_iterator(engine::Resources::ContentPath("audio"))) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        SoundRecipe r;
        std::string error;
        ASSERT_TRUE(SoundRecipe::Parse(text.str(), r, error)) << error;
        SCOPED_TRACE(file.path().filename().string());
        EXPECT_EQ(r.SampleCount(engine::Synth::kSampleRate), SampleBySample(r, engine::Synth::kSampleRate));
        ++checked;
    }
    // Without this, an audio folder with no recipes would let the loop pass with nothing compared.
    EXPECT_GT(checked, 0);
}
