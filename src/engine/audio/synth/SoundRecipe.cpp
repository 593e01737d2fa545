/*
 * Turns the JSON text of a sound recipe into a range-checked SoundRecipe and works out its length
 * and pitch. Load reads the file and hands the text to Parse, which chooses the allowed keys by
 * "kind", lets a table of setters fill a local recipe, and then checks the total duration. The
 * caller's recipe is replaced only once every check has passed, apart from its name, which Load
 * sets beforehand. SampleCount uses Duration and EffectFrequency to find where a falling pitch
 * ends an effect early.
 */
#include "engine/audio/synth/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/ContentReader.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {
using json = ContentReader::Json;

// The longest sounds a recipe may ask for; anything longer is a typo, not a sound.
constexpr float kMaxEffectSeconds = 10.0f;
constexpr float kMaxTuneSeconds = 180.0f;

// Names match case-sensitively; on failure the output keeps its previous value.
bool ReadWave(const json& v, SoundRecipe::Wave& out) {
    static const std::map<std::string, SoundRecipe::Wave> waves{{"square", SoundRecipe::Wave::Square},
                                                                {"saw", SoundRecipe::Wave::Saw},
                                                                {"sine", SoundRecipe::Wave::Sine},
                                                                {"triangle", SoundRecipe::Wave::Triangle},
                                                                {"noise", SoundRecipe::Wave::Noise}};
    if (!v.is_string()) return false;
    auto it = waves.find(v.get<std::string>());
    if (it == waves.end()) return false;
    out = it->second;
    return true;
}

// Reads the keys of one JSON object through a table of setters; every key must be known.
class Fields {
public:
    using Setter = std::function<std::string(const json&)>;

    // The setter keeps a reference to dst and the bare key pointer, so both must outlive the call
    // to Read. Both bounds are inclusive, and dst keeps its default when the key is absent or
    // refused.
    Fields& Number(const char* key, float& dst, float lo, float hi) {
        setters_[key] = [&dst, lo, hi, key](const json& v) -> std::string {
            if (!v.is_number()) return std::string("\"") + key + "\" must be a number";
            float f = 0.0f;
            if (!ContentReader::ToFloat(v, f) || f < lo || f > hi) {
                std::ostringstream s;
                s << "\"" << key << "\" must lie in " << lo << " .. " << hi;
                return s.str();
            }
            dst = f;
            return {};
        };
        return *this;
    }
    Fields& Custom(const char* key, Setter fn) {
        setters_[key] = std::move(fn);
        return *this;
    }
    // `where` is the object's JSON pointer; a problem is "<pointer>: <problem>".
    std::string Read(const json& obj, const std::string& where) const {
        if (!obj.is_object())
            return ContentReader::Message("", where, ContentReader::WrongType(obj, "an object"));
        // Stops at the first problem. Fields set before it stay written, so callers read into an
        // object they can throw away.
        for (auto& [key, value] : obj.items()) {
            std::string at = ContentReader::Pointer(where, key);
            auto it = setters_.find(key);
            if (it == setters_.end()) return ContentReader::Message("", at, "unknown key \"" + key + "\"");
            // A problem inside a nested object already names its own place.
            if (std::string e = it->second(value); !e.empty())
                return e.front() == '/' ? e : ContentReader::Message("", at, e);
        }
        return {};
    }

private:
    std::map<std::string, Setter, std::less<>> setters_;
};

// Splits the text at whitespace into tokens of the form name or name:beats and skips bar marks.
// "A4:2 | R" gives 440 Hz for 2 beats, then a rest that keeps the default length of a Note.
std::string ReadNotes(const json& v, std::vector<SoundRecipe::Note>& notes) {
    std::string text;
    if (v.is_string()) {
        text = v.get<std::string>();
    } else if (v.is_array()) {
        for (auto& e : v) {
            if (!e.is_string()) return "\"notes\" must be a string or a list of strings";
            // The added space keeps the last token of one string from joining the first token of
            // the next.
            text += e.get<std::string>() + " ";
        }
    } else {
        return "\"notes\" must be a string or a list of strings";
    }
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        if (token == "|") continue;
        size_t colon = token.find(':');
        // Without a colon the position is npos, and substr then takes the whole token.
        std::string name = token.substr(0, colon);
        SoundRecipe::Note n;
        n.frequency = SoundRecipe::NoteFrequency(name);
        // A rest has frequency 0, so only a negative value marks a bad name.
        if (n.frequency < 0) return "bad note \"" + token + "\"";
        if (colon != std::string::npos) {
            char* end = nullptr;
            std::string len = token.substr(colon + 1);
            n.beats = std::strtof(len.c_str(), &end);
            // The end check refuses trailing text such as "2x"; the negated comparison refuses NaN
            // along with zero and negative lengths.
            if (len.empty() || *end != '\0' || !(n.beats > 0.0f) || n.beats > 64.0f)
                return "bad length in note \"" + token + "\"";
        }
        notes.push_back(n);
    }
    if (notes.empty()) return "a voice needs at least one note";
    return {};
}
}  // namespace

// Gives 0 for a rest, -1 for a malformed name, and otherwise the equal-tempered pitch with A4
// (MIDI 69) at 440 Hz. "C4" becomes (4 + 1) * 12 + 0 = 60, which is 9 semitones below A4, or about
// 261.63 Hz. Accidentals may cross the octave: "B#4" gives 60 + 12 = 72, the same as "C5".
float SoundRecipe::NoteFrequency(const std::string& name) {
    if (name == "R" || name == "r" || name == "-") return 0.0f;
    if (name.size() < 2) return -1.0f;
    // Counted from C, because octave numbers change at C and not at A.
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return -1.0f;
    int semitone = kSemitone[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') {
        ++semitone;
        ++i;
    } else if (name[i] == 'b') {
        --semitone;
        ++i;
    }
    if (i >= name.size()) return -1.0f;
    char* end = nullptr;
    long octave = std::strtol(name.c_str() + i, &end, 10);
    // When strtol finds no digits it leaves end at the start of the remainder, so "Cx" fails the
    // same test as "C4x".
    if (*end != '\0' || octave < 0 || octave > 8) return -1.0f;
    int midi = static_cast<int>(octave + 1) * 12 + semitone;
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// The longest voice sets a tune's length: 8 beats at tempo 120 last 8 * 60 / 120 = 4 s. Release
// times are not added.
float SoundRecipe::Duration() const {
    if (kind == Kind::Effect) return effect.attack + effect.sustain + effect.decay;
    float longest = 0.0f;
    for (const Voice& v : voices) {
        float beats = 0.0f;
        for (const Note& n : v.notes) beats += n.beats;
        longest = std::max(longest, beats);
    }
    return longest * 60.0f / tempo;
}

// Slide is in octaves per second and deltaSlide is its change per second, so the exponent is their
// integral over t. With frequency 440 and slide -1, the pitch at 1 s is 220 Hz; an arpeggio
// multiplier of 2 that started at 0.5 s brings it back to 440. The arpeggio is a single step that
// holds from its time on.
double SoundRecipe::EffectFrequency(double t) const {
    constexpr double kTwoPi = 6.283185307179586;
    const Effect& e = effect;
    double octaves = e.slide * t + 0.5 * e.deltaSlide * t * t;
    double freq = e.frequency * std::pow(2.0, octaves);
    if (e.arpeggioTime > 0.0f && t >= e.arpeggioTime) freq *= e.arpeggioMultiplier;
    if (e.vibratoDepth > 0.0f) freq *= 1.0 + e.vibratoDepth * std::sin(kTwoPi * e.vibratoSpeed * t);
    return freq;
}

// For an effect whose pitch can fall, gives the index of the first sample below minFrequency, or
// the full length when there is none. With frequency 880, slide -4, minFrequency 220 and no other
// modulation, the pitch is exactly 220 at 0.5 s, so at 44100 samples per second a longer effect is
// cut at sample 22051.
size_t SoundRecipe::SampleCount(int sampleRate) const {
    size_t total = static_cast<size_t>(std::lround(Duration() * sampleRate));
    if (kind != Kind::Effect || (effect.slide >= 0.0f && effect.deltaSlide >= 0.0f &&
                                 effect.vibratoDepth <= 0.0f && effect.arpeggioMultiplier >= 1.0f))
        return total;  // the pitch never falls: nothing cuts the sound short
    const Effect& e = effect;
    const double depth = std::max(0.0, static_cast<double>(e.vibratoDepth));
    // The logarithms below need positive arguments, which these conditions guarantee. A vibrato
    // depth of 1, which Parse accepts, makes 1 - depth zero and so takes the plain loop at the
    // end.
    if (depth < 1.0 && e.frequency > 0.0f && (e.arpeggioTime <= 0.0f || e.arpeggioMultiplier > 0.0f)) {
        if (e.minFrequency <= 0.0f) return total;  // a positive pitch never falls below it
        // A lower bound of the pitch's exponent is a few additions per sample; only where it comes
        // near the floor does the exact pitch (a power and a sine) decide. The margin keeps the
        // skipped samples clear of rounding, so the answer is the sample-by-sample one.
        const double floor = std::log2(static_cast<double>(e.minFrequency) / e.frequency);
        const double arpeggio =
            e.arpeggioTime > 0.0f ? std::log2(static_cast<double>(e.arpeggioMultiplier)) : 0;
        // The sine is at worst -1, so this is the deepest dip vibrato can cause; a depth of 0.5
        // gives -1 octave.
        const double vibrato = std::log2(1.0 - depth);
        constexpr double kMargin = 1e-6;
        for (size_t i = 0; i < total; ++i) {
            const double t = static_cast<double>(i) / sampleRate;
            double octaves = e.slide * t + 0.5 * e.deltaSlide * t * t + vibrato;
            if (e.arpeggioTime > 0.0f && t >= e.arpeggioTime) octaves += arpeggio;
            if (octaves > floor + kMargin) continue;
            // The bound assumes the deepest vibrato at every moment, so falling under the floor is
            // only a hint and the real pitch has to confirm it.
            if (EffectFrequency(t) < e.minFrequency) return i;
        }
        return total;
    }
    for (size_t i = 0; i < total; ++i)
        if (EffectFrequency(static_cast<double>(i) / sampleRate) < e.minFrequency) return i;
    return total;
}

// On failure, returns false with error filled and leaves out untouched.
bool SoundRecipe::Parse(const std::string& text, SoundRecipe& out, std::string& error,
                        const std::string& file) {
    json doc;
    if (!ContentReader::ParseObject(text, file, "a sound recipe {\"kind\": ...}", doc, error)) return false;
    auto fail = [&](const std::string& where, const std::string& problem) {
        error = ContentReader::Message(file, where, problem);
        return false;
    };
    if (!doc.contains("kind") || !doc["kind"].is_string())
        return fail(doc.contains("kind") ? "/kind" : "", "a recipe needs \"kind\": \"effect\" or \"tune\"");
    SoundRecipe r;
    // The final move replaces the whole recipe, so the caller's name is carried over here.
    r.name = out.name;
    std::string kind = doc["kind"].get<std::string>();
    // The inner lambda's reference is bound to the recipe field itself, so it stays valid after
    // the outer call has returned.
    auto wave = [](Wave& dst) {
        return [&dst](const json& v) -> std::string {
            return ReadWave(v, dst) ? "" : "\"wave\" must be square, saw, sine, triangle or noise";
        };
    };
    auto boolean = [](bool& dst, const char* key) {
        return [&dst, key](const json& v) -> std::string {
            if (!v.is_boolean()) return std::string("\"") + key + "\" must be true or false";
            dst = v.get<bool>();
            return {};
        };
    };
    Fields top;
    // The kind was read above; it gets a setter that does nothing so that Read does not refuse it
    // as unknown.
    top.Custom("kind", [](const json&) { return std::string(); })
        .Custom("loop", boolean(r.loop, "loop"))
        .Number("volume", r.volume, 0.0f, 1.0f);
    // Only the chosen kind's keys are added to the table, so "tempo" in an effect or "slide" in a
    // tune is refused as unknown.
    if (kind == "effect") {
        r.kind = Kind::Effect;
        Effect& e = r.effect;
        top.Custom("wave", wave(e.wave))
            .Number("frequency", e.frequency, 1.0f, 20000.0f)
            .Number("slide", e.slide, -64.0f, 64.0f)
            .Number("deltaSlide", e.deltaSlide, -512.0f, 512.0f)
            .Number("minFrequency", e.minFrequency, 0.0f, 20000.0f)
            .Number("attack", e.attack, 0.0f, kMaxEffectSeconds)
            .Number("sustain", e.sustain, 0.0f, kMaxEffectSeconds)
            .Number("punch", e.punch, 0.0f, 1.0f)
            .Number("decay", e.decay, 0.0f, kMaxEffectSeconds)
            .Number("vibratoDepth", e.vibratoDepth, 0.0f, 1.0f)
            .Number("vibratoSpeed", e.vibratoSpeed, 0.0f, 100.0f)
            .Number("duty", e.duty, 0.0f, 1.0f)
            .Number("dutySweep", e.dutySweep, -10.0f, 10.0f)
            .Number("arpeggioTime", e.arpeggioTime, 0.0f, kMaxEffectSeconds)
            .Number("arpeggioMultiplier", e.arpeggioMultiplier, 0.0625f, 16.0f)
            .Number("lowPass", e.lowPass, 0.0f, 20000.0f)
            .Custom("seed", [&e](const json& v) -> std::string {
                // The range is checked in 64 bits before narrowing, so 4294967296 is refused
                // instead of wrapping to 0.
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 0xFFFFFFFFll)
                    return "\"seed\" must be a non-negative integer";
                e.seed = static_cast<uint32_t>(v.get<int64_t>());
                return {};
            });
    } else if (kind == "tune") {
        r.kind = Kind::Tune;
        top.Number("tempo", r.tempo, 20.0f, 400.0f)
            .Custom("voices", [&r, &wave](const json& v) -> std::string {
                if (!v.is_array() || v.empty()) return "\"voices\" must be a non-empty list";
                for (size_t i = 0; i < v.size(); ++i) {
                    // Voice, octave and table are new for each element, so no setting carries over
                    // from one voice to the next.
                    Voice voice;
                    float octave = 0.0f;
                    Fields f;
                    f.Custom("wave", wave(voice.wave))
                        .Number("duty", voice.duty, 0.0f, 1.0f)
                        .Number("volume", voice.volume, 0.0f, 1.0f)
                        .Number("attack", voice.attack, 0.0f, 4.0f)
                        .Number("decay", voice.decay, 0.0f, 4.0f)
                        .Number("sustainLevel", voice.sustainLevel, 0.0f, 1.0f)
                        .Number("release", voice.release, 0.0f, 4.0f)
                        .Number("octave", octave, -4.0f, 4.0f)
                        .Custom("notes", [&voice](const json& n) { return ReadNotes(n, voice.notes); });
                    std::string at = ContentReader::Pointer("/voices", i);
                    // This problem already starts with its own pointer, so the enclosing Read
                    // passes it on unchanged.
                    if (std::string e = f.Read(v[i], at); !e.empty()) return e;
                    // ReadNotes refuses an empty list itself, so no notes here means that the key
                    // was absent.
                    if (voice.notes.empty()) return ContentReader::Message("", at, "\"notes\" is missing");
                    // Applied after Read, so it works whichever of "octave" and "notes" is read
                    // first. Rounding keeps the shift to whole octaves: 1.4 becomes 1 and doubles
                    // each pitch, -2 quarters it. Rests stay at 0.
                    float shift = std::pow(2.0f, std::round(octave));
                    for (Note& n : voice.notes) n.frequency *= shift;
                    r.voices.push_back(std::move(voice));
                }
                return {};
            });
    } else {
        return fail("/kind", "\"kind\" must be \"effect\" or \"tune\"");
    }
    if (std::string e = top.Read(doc, ""); !e.empty()) return fail("", e);  // e: "<pointer>: <problem>"
    if (r.kind == Kind::Tune && r.voices.empty()) return fail("", "a tune's \"voices\" is missing");
    float limit = r.kind == Kind::Effect ? kMaxEffectSeconds : kMaxTuneSeconds;
    // Keys within their own ranges can still add up to too much: attack 4, sustain 5 and decay 3
    // make 12 s, over the effect limit of 10. A total of zero is refused too.
    if (!(r.Duration() > 0.0f) || r.Duration() > limit) {
        std::ostringstream s;
        s << "length " << r.Duration() << " s is outside 0 .. " << limit << " s for "
          << (r.kind == Kind::Effect ? "an effect" : "a tune");
        return fail("", s.str());
    }
    out = std::move(r);
    return true;
}

bool SoundRecipe::Load(const std::string& name, SoundRecipe& out, std::string& error) {
    std::string path = Resources::ContentPath("audio/" + name + ".json"), text;
    if (!ContentReader::ReadText(path, text, error)) return false;
    // Set before Parse, which copies the name from out. If parsing then fails, out keeps the new
    // name with its old contents; if the file cannot be read, nothing in out changes.
    out.name = name;
    return Parse(text, out, error, path);
}

}  // namespace engine
