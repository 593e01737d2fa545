#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A sound described by a few numbers instead of a recording: either a short effect (one
/// oscillator with a pitch slide and an envelope) or a tune (voices playing lists of notes).
/// Recipes live in content/audio/<name>.json and are turned into samples by `Synth`.
///
/// Effect file: { "kind": "effect", "wave": "square" | "saw" | "sine" | "triangle" | "noise",
///   "frequency": Hz, "slide": octaves/s, "deltaSlide": octaves/s², "minFrequency": Hz,
///   "attack": s, "sustain": s, "punch": 0..1, "decay": s, "vibratoDepth": 0..1 (of the pitch),
///   "vibratoSpeed": Hz, "duty": 0..1, "dutySweep": per s, "arpeggioTime": s,
///   "arpeggioMultiplier": pitch factor, "lowPass": Hz (0 off), "volume": 0..1, "seed": int,
///   "loop": bool }  — every key but "kind" is optional.
/// Tune file: { "kind": "tune", "tempo": beats per minute, "volume": 0..1, "loop": bool,
///   "voices": [ { "wave": ..., "duty": 0..1, "volume": 0..1, "attack": s, "decay": s,
///   "sustainLevel": 0..1, "release": s, "octave": shift, "notes": "C5:1 E5:0.5 R:0.5 | G5:2" } ] }.
/// A note is a name (C D E F G A B, then # or b, then the octave; R or - for a rest), a colon and
/// its length in beats; "|" marks a bar and is ignored. The tune lasts as long as its longest voice.
struct SoundRecipe {
    enum class Kind { Effect, Tune };
    enum class Wave { Square, Saw, Sine, Triangle, Noise };

    struct Effect {
        Wave wave = Wave::Square;
        float frequency = 440.0f;
        float slide = 0.0f;
        float deltaSlide = 0.0f;
        float minFrequency = 20.0f;
        float attack = 0.0f;
        float sustain = 0.1f;
        float punch = 0.0f;
        float decay = 0.2f;
        float vibratoDepth = 0.0f;
        float vibratoSpeed = 0.0f;
        float duty = 0.5f;
        float dutySweep = 0.0f;
        float arpeggioTime = 0.0f;
        float arpeggioMultiplier = 1.0f;
        float lowPass = 0.0f;
        uint32_t seed = 1;
    };
    struct Note {
        float frequency = 0.0f;  ///< Hz; 0 is a rest
        float beats = 1.0f;
    };
    struct Voice {
        Wave wave = Wave::Square;
        float duty = 0.5f;
        float volume = 1.0f;
        float attack = 0.005f;
        float decay = 0.1f;
        float sustainLevel = 0.7f;
        float release = 0.05f;
        std::vector<Note> notes;
    };

    std::string name;
    Kind kind = Kind::Effect;
    bool loop = false;
    float volume = 0.5f;
    Effect effect;
    float tempo = 120.0f;
    std::vector<Voice> voices;

    /// Reads a recipe from JSON text (through `ContentReader`: comments allowed). On failure returns
    /// false with `error` one line: `file` (left out when empty), the JSON pointer or line and
    /// column, and the problem (unknown key, wrong type, value out of range, bad note).
    static bool Parse(const std::string& text, SoundRecipe& out, std::string& error,
                      const std::string& file = {});
    /// Reads content/audio/<name>.json (through `Resources::ContentPath`).
    static bool Load(const std::string& name, SoundRecipe& out, std::string& error);
    /// Frequency in Hz of a note name such as "A4" (440), "C#5" or "Eb3"; 0 for a rest ("R", "-"),
    /// negative when the name is not a note.
    static float NoteFrequency(const std::string& name);

    /// Length in seconds the recipe asks for (an effect's slide may end it sooner, see `SampleCount`).
    float Duration() const;
    /// Number of samples `Synth::Render` makes at `sampleRate`: the whole duration, or for an
    /// effect up to where its pitch slides below `minFrequency`.
    size_t SampleCount(int sampleRate) const;
    /// An effect's pitch in Hz `t` seconds after its start (slide, arpeggio and vibrato applied).
    double EffectFrequency(double t) const;
};

}  // namespace engine
