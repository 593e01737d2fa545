/*
 * Renders a recipe into 16-bit samples, either as one enveloped oscillator or as a mix of voices.
 * Both paths step an `Oscillator` kOversample times per output sample, average the steps, scale by
 * envelope and volume, and end in `ToPcm`. An effect is a single sound and goes straight to PCM; a
 * tune first adds its voices up in a float buffer, so limiting sees their sum. Oscillators and
 * buffers are local to a call, so renders share no state.
 */
#include "engine/audio/synth/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr double kTwoPi = 6.283185307179586;
// Each output sample averages this many oscillator steps, which takes the harsh edge (aliasing)
// off square and saw waves without a real filter.
constexpr int kOversample = 4;

// xorshift32: tiny, fast and the same everywhere.
struct Noise {
    uint32_t state;
    // xorshift maps 0 to 0 for ever, so a zero seed is swapped for a non-zero constant.
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;  // -1 .. 1
    }
};

// One oscillator; `phase` runs 0..1 over a period.
struct Oscillator {
    SoundRecipe::Wave wave;
    double phase = 0.0;
    float held = 0.0f;  // current noise value
    Noise noise;
    // Draws a first level at once, so noise has a value before its phase first crosses a half
    // period.
    Oscillator(SoundRecipe::Wave w, uint32_t seed) : wave(w), noise(seed) { held = noise.Next(); }

    float Step(double frequency, double rate, float duty) {
        double before = phase;
        phase += frequency / rate;
        // Subtracting the floor, not 1, brings the phase back into 0..1 even after a step longer
        // than a period.
        if (phase >= 1.0) phase -= std::floor(phase);
        switch (wave) {
            case SoundRecipe::Wave::Square:
                return phase < duty ? 1.0f : -1.0f;
            case SoundRecipe::Wave::Saw:
                return static_cast<float>(2.0 * phase - 1.0);
            case SoundRecipe::Wave::Sine:
                return static_cast<float>(std::sin(kTwoPi * phase));
            case SoundRecipe::Wave::Triangle:
                // Phase 0 gives -1, 0.25 gives 0, 0.5 gives 1 and 0.75 gives 0 again.
                return static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
            case SoundRecipe::Wave::Noise:
                // A new random level twice per period: the noise's colour follows the pitch.
                if (phase < before || (before < 0.5 && phase >= 0.5)) held = noise.Next();
                return held;
        }
        return 0.0f;
    }
};

// Scaling by 32767 keeps both signs symmetric. An input of 1.0 becomes tanh(1) = 0.76, hence
// 24955, so even a full-scale wave is bent a little.
int16_t ToPcm(float v) {
    // Soft limit so that loud mixes round off instead of wrapping.
    v = std::tanh(v);
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

std::vector<int16_t> RenderEffect(const SoundRecipe& r, int rate) {
    const SoundRecipe::Effect& e = r.effect;
    // The sound ends where its pitch slides out of hearing (SampleCount finds that point).
    size_t total = r.SampleCount(rate);
    std::vector<int16_t> out;
    out.reserve(total);
    Oscillator osc(e.wave, e.seed);
    double subRate = static_cast<double>(rate) * kOversample;
    float filtered = 0.0f;
    // One-pole low-pass factor, worked out for the oversampled rate because the filter runs on
    // every oscillator step. 1000 Hz at rate 44100 gives about 0.035; with the filter off, 1 makes
    // `filtered` equal to the input.
    float alpha = e.lowPass > 0.0f ? static_cast<float>(1.0 - std::exp(-kTwoPi * e.lowPass / subRate)) : 1.0f;
    for (size_t i = 0; i < total; ++i) {
        double t = static_cast<double>(i) / rate;
        // Envelope: rise, hold (with an optional punch that fades over the hold), fall.
        float env;
        // A zero attack fails this test at t = 0, so the division below cannot be by zero.
        if (t < e.attack) {
            env = static_cast<float>(t / e.attack);
        } else if (t < e.attack + e.sustain) {
            double u = (t - e.attack) / std::max(1e-6f, e.sustain);
            // With punch 0.5 the level enters the hold at 1.5, is 1.25 halfway and meets the decay
            // at 1.
            env = 1.0f + e.punch * static_cast<float>(1.0 - u);
        } else {
            double u = (t - e.attack - e.sustain) / std::max(1e-6f, e.decay);
            env = static_cast<float>(std::max(0.0, 1.0 - u));
        }
        // The cap keeps a step below half a period, which the noise wave needs to notice its phase
        // wrapping.
        double freq = std::min(r.EffectFrequency(t), subRate * 0.45);
        // A sweep could push the duty to 0 or 1, where a square wave turns into a constant level.
        float duty = std::clamp(e.duty + e.dutySweep * static_cast<float>(t), 0.05f, 0.95f);
        float sum = 0.0f;
        for (int k = 0; k < kOversample; ++k) {
            float s = osc.Step(freq, subRate, duty);
            filtered += alpha * (s - filtered);
            sum += filtered;
        }
        out.push_back(ToPcm(sum / kOversample * env * r.volume));
    }
    return out;
}

std::vector<int16_t> RenderTune(const SoundRecipe& r, int rate) {
    size_t total = static_cast<size_t>(std::lround(r.Duration() * rate));
    std::vector<float> mix(total, 0.0f);
    // Needs a tempo above 0; 120 gives 0.5 s per beat.
    double secondsPerBeat = 60.0 / r.tempo;
    uint32_t seed = 1;
    for (const SoundRecipe::Voice& v : r.voices) {
        // Separate seeds keep two noise voices from playing identical samples, while the result
        // stays repeatable.
        Oscillator osc(v.wave, seed++);
        double beat = 0.0;
        for (const SoundRecipe::Note& n : v.notes) {
            // Positions come from the running beat count, not from summed sample counts, so
            // rounding does not build up and a note begins where the previous one ended.
            size_t begin = static_cast<size_t>(std::lround(beat * secondsPerBeat * rate));
            beat += n.beats;
            size_t end = std::min(total, static_cast<size_t>(std::lround(beat * secondsPerBeat * rate)));
            // The beat has already moved on, so a rest leaves silence of the right length.
            if (n.frequency <= 0.0f) continue;
            // Each note ends inside its own length (release included), so the loop point is clean.
            double length = static_cast<double>(end - begin) / rate;
            // At most half the note: 0.06 s with a release of 0.05 s fades over 0.03 s.
            double release = std::min<double>(v.release, length * 0.5);
            double held = length - release;
            osc.phase = 0.0;
            for (size_t i = begin; i < end; ++i) {
                double t = static_cast<double>(i - begin) / rate;
                double env;
                if (t < v.attack) {
                    env = t / std::max(1e-6f, v.attack);
                } else if (t < v.attack + v.decay) {
                    // With a sustain level of 0.7, halfway through the decay gives 1 - 0.3 * 0.5 =
                    // 0.85.
                    env = 1.0 - (1.0 - v.sustainLevel) * (t - v.attack) / std::max(1e-6f, v.decay);
                } else {
                    env = v.sustainLevel;
                }
                // Multiplies whatever level was reached, so a note released during its attack or
                // decay fades without a jump.
                if (t > held) env *= std::max(0.0, 1.0 - (t - held) / std::max(1e-6, release));
                float sum = 0.0f;
                for (int k = 0; k < kOversample; ++k)
                    sum += osc.Step(n.frequency, static_cast<double>(rate) * kOversample, v.duty);
                mix[i] += sum / kOversample * static_cast<float>(env) * v.volume;
            }
        }
    }
    std::vector<int16_t> out;
    out.reserve(total);
    for (float s : mix) out.push_back(ToPcm(s * r.volume));
    return out;
}
}  // namespace

std::vector<int16_t> Synth::Render(const SoundRecipe& recipe, int sampleRate) {
    if (sampleRate < 8000 || sampleRate > 192000) return {};
    return recipe.kind == SoundRecipe::Kind::Effect ? RenderEffect(recipe, sampleRate)
                                                    : RenderTune(recipe, sampleRate);
}

std::vector<int16_t> Synth::RenderNamed(const std::string& name, std::string& error, bool* loop,
                                        int sampleRate) {
    SoundRecipe r;
    if (!SoundRecipe::Load(name, r, error)) return {};
    // Written only after a successful load; on failure the caller's flag keeps its value.
    if (loop) *loop = r.loop;
    return Render(r, sampleRate);
}

}  // namespace engine
