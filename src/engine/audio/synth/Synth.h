#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/synth/SoundRecipe.h"

namespace engine {

/// Turns sound recipes into 16-bit mono PCM samples. Pure computation: the same recipe and rate
/// always give the same samples (noise comes from a seeded generator), on any machine.
class Synth {
public:
    /// The rate the game's sounds are made at (samples per second).
    static constexpr int kSampleRate = 44100;

    /// Samples of `recipe` at `sampleRate` (8000..192000). An effect lasts attack + sustain + decay
    /// (shorter when its slide falls below `minFrequency`); a tune lasts exactly its longest voice,
    /// so a looping tune repeats seamlessly. Returns an empty vector for an out-of-range rate.
    static std::vector<int16_t> Render(const SoundRecipe& recipe, int sampleRate = kSampleRate);

    /// Loads content/audio/<name>.json and renders it; empty with `error` set on failure.
    static std::vector<int16_t> RenderNamed(const std::string& name, std::string& error, bool* loop = nullptr,
                                            int sampleRate = kSampleRate);
};

}  // namespace engine
