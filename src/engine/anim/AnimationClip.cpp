/*
 * Builds animation clips from JSON and samples them by time. Loading reads a clip file and passes
 * its root to the JSON builder, which parses curves, sprite tracks and events through small
 * readers that return false and fill a shared `error` string; the first problem abandons the whole
 * clip. Parsing establishes what sampling depends on: tracks with at least one key, keys in time
 * order, a binding of the matching kind and a length above 0. Sampling then comes down to a binary
 * search over the sorted keys, with loop time worked out separately in double precision.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/anim/AnimJson.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {

using animjson::Json;

namespace {

// The remainder by subtraction, exact for the times a game reaches. Let N be the true number
// of whole passes in `time` (1 <= N < 2^29 here). A float length has at most 24 significant
// bits, so k * length is exact in a double for every whole k <= 2^29. The division is rounded
// correctly and so keeps order: it gives at least N (N is a double), and less than N + 1 (time
// is at least one ulp below (N + 1) * length, which puts the true quotient more than half an ulp
// below N + 1). Its whole part is N. Then N * length is exact, and time - N * length is exact
// too: the difference is what fmod returns, a double.
double LoopTimeBySubtraction(double time, float length) {
    const double len = length;
    // Written as negated comparisons because a NaN fails every comparison, so it lands here too.
    // -0.0 passes the first test and comes back unchanged from the next line, sign included, as
    // from fmod.
    if (!(time >= 0) || !(len > 0)) return std::fmod(time, len);  // negative, NaN, no length
    if (time < len) return time;
    const double quotient = time / len;
    if (!(quotient < 0x1p29)) return std::fmod(time, len);  // huge (or infinite) times
    // The cast drops the fraction: 7.5 s in a 2 s clip gives a quotient of 3.75, so 3 passes, and
    // 7.5 - 6 leaves 1.5 s.
    const auto passes = static_cast<int64_t>(quotient);
    return time - static_cast<double>(passes) * len;
}

}  // namespace

double AnimationClip::LoopTime(double time, float length) {
    // Debug builds compare this result as bits, since == would take 0.0 and -0.0 for equal and a
    // NaN for different from itself.
    const double r = LoopTimeBySubtraction(time, length);
#ifndef NDEBUG
    // Checked against the library on every call in the debug builds (the sanitizer suite plays
    // every recorded run).
    if (std::bit_cast<uint64_t>(r) != std::bit_cast<uint64_t>(std::fmod(time, static_cast<double>(length)))) {
        Log::Error("animation: a clip's loop time differs from fmod");
        std::abort();
    }
#endif
    return r;
}

// Finds the two keys around `time` and blends between them by the fraction of the span that has
// passed. With keys (0 s, 10) and (2 s, 20), 0.5 s is a quarter of the way and gives 12.5.
float AnimationClip::Track::Evaluate(float time) const {
    if (keys.empty()) return 0;
    // These two returns hold the end values and also protect the search: for a time strictly
    // between the first and last key, `hi` is neither begin() nor end(), so both `hi - 1` and
    // `*hi` are valid.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; keys are few, the search is cheap and allocation-free.
    auto hi =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    // Where two keys share a time, the search passes both and `lo` is the later one, so the value
    // jumps there instead of blending.
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    // Guards the division below. Sorted keys give a positive span anyway, as `hi` lies after
    // `time` and `lo` does not.
    if (span <= 0) return hi->value;
    return lo->value + (hi->value - lo->value) * ((time - lo->time) / span);
}

// Nothing is blended: the key before the first later one is in force. With keys at 0 and 0.5 s,
// 0.49 still shows the first sprite and 0.5 the second. A null result can mean an empty track or a
// key that holds no sprite.
const Sprite* AnimationClip::Track::SpriteAt(float time) const {
    if (spriteKeys.empty()) return nullptr;
    auto hi = std::upper_bound(spriteKeys.begin(), spriteKeys.end(), time,
                               [](float t, const SpriteKey& k) { return t < k.time; });
    // Before the first key there is no `hi - 1` to step back to, so the first sprite is used.
    return hi == spriteKeys.begin() ? spriteKeys.front().sprite : (hi - 1)->sprite;
}

namespace {

// Reads what both track kinds share. `defaultProperty` also decides whether "property" may be left
// out: null makes it required, otherwise the given name stands in for it.
bool ReadTrackHeader(const Json& j, AnimationClip::Track& track, const std::string& where, std::string& error,
                     const char* defaultProperty) {
    if (!animjson::ReadString(j, "path", track.path, where, error)) return false;
    // Stored before the read, so a missing "property" leaves the default in place.
    track.property = defaultProperty ? defaultProperty : "";
    if (!animjson::ReadString(j, "property", track.property, where, error, defaultProperty == nullptr))
        return false;
    // Resolved once at load. The animator follows `binding` without a null check, so an unknown
    // name has to fail here.
    track.binding = AnimationBindings::Find(track.property);
    if (!track.binding) {
        error = animjson::Key(where, "property") + ": unknown property '" + track.property + "'";
        return false;
    }
    return true;
}

bool ReadCurve(const Json& j, AnimationClip::Track& track, const std::string& where, std::string& error) {
    if (!animjson::CheckObject(j, {"path", "property", "keys"}, where, error)) return false;
    if (!ReadTrackHeader(j, track, where, error, nullptr)) return false;
    // The animator picks the sprite or float write by the binding's kind, while this reader fills
    // `keys`. A mismatch would have it sample a list that was left empty.
    if (track.binding->kind != AnimationBindings::Kind::Float) {
        error = animjson::Key(where, "property") + ": '" + track.property +
                "' takes sprites; put it under \"sprites\"";
        return false;
    }
    auto keys = j.find("keys");
    // An empty list is refused because FromJson calls back() on the keys without checking.
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        error = animjson::Key(where, "keys") + ": expected a non-empty list of {\"time\", \"value\"}";
        return false;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
        std::string at = ContentReader::Pointer(animjson::Key(where, "keys"), i);
        AnimationClip::Key k;
        if (!animjson::CheckObject((*keys)[i], {"time", "value"}, at, error) ||
            !animjson::ReadFloat((*keys)[i], "time", k.time, at, error, true) ||
            !animjson::ReadFloat((*keys)[i], "value", k.value, at, error, true))
            return false;
        // Equal times are allowed, which is how a curve makes a sudden step: 0, 1, 1, 2 passes,
        // while 0, 2, 1 fails at the third key.
        if (!track.keys.empty() && k.time < track.keys.back().time) {
            error = animjson::Key(at, "time") + ": keys must be in time order";
            return false;
        }
        track.keys.push_back(k);
    }
    return true;
}

// Mirrors ReadCurve for sprites, but fills `spriteKeys` and lets "property" be left out.
bool ReadSpriteTrack(const Json& j, AnimationClip::Track& track, const std::string& where,
                     std::string& error) {
    if (!animjson::CheckObject(j, {"path", "property", "keys"}, where, error)) return false;
    if (!ReadTrackHeader(j, track, where, error, "SpriteRenderer.sprite")) return false;
    if (track.binding->kind != AnimationBindings::Kind::Sprite) {
        error = animjson::Key(where, "property") + ": '" + track.property +
                "' takes numbers; put it under \"curves\"";
        return false;
    }
    auto keys = j.find("keys");
    if (keys == j.end() || !keys->is_array() || keys->empty()) {
        error = animjson::Key(where, "keys") + ": expected a non-empty list of {\"time\", \"sprite\"}";
        return false;
    }
    for (size_t i = 0; i < keys->size(); ++i) {
        std::string at = ContentReader::Pointer(animjson::Key(where, "keys"), i);
        AnimationClip::SpriteKey k;
        std::string spriteName;
        if (!animjson::CheckObject((*keys)[i], {"time", "sprite"}, at, error) ||
            !animjson::ReadFloat((*keys)[i], "time", k.time, at, error, true))
            return false;
        auto s = (*keys)[i].find("sprite");
        // An explicit null is a valid key that shows no sprite; leaving "sprite" out is an error,
        // so a forgotten name is not taken for an empty one.
        if (s == (*keys)[i].end() || !(s->is_string() || s->is_null())) {
            error = animjson::Key(at, "sprite") + ": expected a sprite name (or null for none)";
            return false;
        }
        if (s->is_string()) {
            std::string why;
            // The key keeps a plain pointer and does not own the sprite. A name that cannot be
            // resolved fails the clip at load, with the reason from `why` in the message.
            k.sprite = Resources::GetSprite(s->get<std::string>(), &why);
            if (!k.sprite) {
                error = animjson::Key(at, "sprite") + ": unknown sprite '" + s->get<std::string>() + "' (" +
                        why + ")";
                return false;
            }
        }
        if (!track.spriteKeys.empty() && k.time < track.spriteKeys.back().time) {
            error = animjson::Key(at, "time") + ": keys must be in time order";
            return false;
        }
        track.spriteKeys.push_back(k);
    }
    return true;
}

// Reads one event and its optional argument. Without an argument, `ev.argument` stays as it was
// default-constructed.
bool ReadEvent(const Json& j, AnimationClip::Event& ev, const std::string& where, std::string& error) {
    if (!animjson::CheckObject(j, {"time", "function", "int", "float", "string", "bool"}, where, error) ||
        !animjson::ReadFloat(j, "time", ev.time, where, error, true) ||
        !animjson::ReadString(j, "function", ev.function, where, error, true))
        return false;
    if (ev.function.empty()) {
        error = animjson::Key(where, "function") + ": empty operation name";
        return false;
    }
    int given = 0;
    // Counts the argument fields that are present, whatever their values: {"int": 1, "bool": true}
    // counts 2 and is refused. The chain below can therefore stop at its first match without
    // ignoring another.
    for (const char* k : {"int", "float", "string", "bool"}) given += j.contains(k) ? 1 : 0;
    if (given > 1) {
        error = animjson::Here(where, "an event takes at most one argument (int, float, string or bool)");
        return false;
    }
    if (j.contains("int")) {
        int v = 0;
        if (!animjson::ReadInt(j, "int", v, where, error)) return false;
        ev.argument = CallArgument::Int(v);
    } else if (j.contains("float")) {
        float v = 0;
        if (!animjson::ReadFloat(j, "float", v, where, error)) return false;
        ev.argument = CallArgument::Float(v);
    } else if (j.contains("string")) {
        std::string v;
        if (!animjson::ReadString(j, "string", v, where, error)) return false;
        ev.argument = CallArgument::String(std::move(v));
    } else if (j.contains("bool")) {
        bool v = false;
        if (!animjson::ReadBool(j, "bool", v, where, error)) return false;
        ev.argument = CallArgument::Bool(v);
    }
    return true;
}

}  // namespace

// Validates in stages: field types first, then the lists, then the times against the length. The
// clip is held by a unique_ptr throughout, so an early return frees whatever was built.
std::unique_ptr<AnimationClip> AnimationClip::FromJson(const ContentReader::Json& j, std::string name,
                                                       const std::string& where, std::string& error) {
    if (!animjson::CheckObject(j, {"length", "loop", "curves", "sprites", "events"}, where, error))
        return nullptr;
    auto clip = std::make_unique<AnimationClip>();
    clip->name_ = std::move(name);
    // A negative value marks the length as not given. An explicit 0 is not replaced by the last
    // time and fails the check further down.
    float length = -1;
    if (!animjson::ReadFloat(j, "length", length, where, error) ||
        !animjson::ReadBool(j, "loop", clip->loop_, where, error))
        return nullptr;

    // Checked up front so that the loops below can index the lists directly. A missing list is
    // fine and is skipped.
    for (const char* list : {"curves", "sprites", "events"}) {
        auto it = j.find(list);
        if (it != j.end() && !it->is_array()) {
            error = animjson::Key(where, list) + ": expected a list";
            return nullptr;
        }
    }
    float lastTime = 0;
    if (auto curves = j.find("curves"); curves != j.end()) {
        for (size_t i = 0; i < curves->size(); ++i) {
            Track t;
            if (!ReadCurve((*curves)[i], t, ContentReader::Pointer(animjson::Key(where, "curves"), i), error))
                return nullptr;
            // The reader guarantees sorted, non-empty keys, so back() is the latest one.
            lastTime = std::max(lastTime, t.keys.back().time);
            clip->tracks_.push_back(std::move(t));
        }
    }
    if (auto sprites = j.find("sprites"); sprites != j.end()) {
        for (size_t i = 0; i < sprites->size(); ++i) {
            Track t;
            if (!ReadSpriteTrack((*sprites)[i], t, ContentReader::Pointer(animjson::Key(where, "sprites"), i),
                                 error))
                return nullptr;
            lastTime = std::max(lastTime, t.spriteKeys.back().time);
            // Sprite tracks follow the curves in the same vector. The animator pairs its bindings
            // with tracks by index, so this order must not change once the clip is built.
            clip->tracks_.push_back(std::move(t));
        }
    }
    if (auto events = j.find("events"); events != j.end()) {
        for (size_t i = 0; i < events->size(); ++i) {
            Event ev;
            if (!ReadEvent((*events)[i], ev, ContentReader::Pointer(animjson::Key(where, "events"), i),
                           error))
                return nullptr;
            lastTime = std::max(lastTime, ev.time);
            clip->events_.push_back(std::move(ev));
        }
        // Events may be listed in any order, unlike keys. The stable sort keeps file order for
        // events at the same time, and that is the order they fire in.
        std::stable_sort(clip->events_.begin(), clip->events_.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
    }
    // A curve ending at 0.8 s and an event at 1.2 s give a length of 1.2 s.
    if (length < 0) length = lastTime;  // no explicit length: up to the last key or event
    // Playback divides by the length. A clip whose keys all sit at 0 s ends up here unless it
    // gives one.
    if (length <= 0) {
        error = animjson::Key(where, "length") +
                ": a clip needs a length greater than 0 (give \"length\" for a single-key clip)";
        return nullptr;
    }
    // A key or event exactly at the length is accepted.
    if (lastTime > length) {
        error = animjson::Here(
            where, "a key or event lies after the clip's length (" + std::to_string(length) + " s)");
        return nullptr;
    }
    // Keys are sorted, so checking the first covers the track. A track fills one of its two lists,
    // hence the empty tests before front().
    for (const Track& t : clip->tracks_)
        if ((!t.keys.empty() && t.keys.front().time < 0) ||
            (!t.spriteKeys.empty() && t.spriteKeys.front().time < 0)) {
            error = animjson::Here(where, "a key has a negative time");
            return nullptr;
        }
    // Relies on the sort above, which puts the earliest event first.
    if (!clip->events_.empty() && clip->events_.front().time < 0) {
        error = animjson::Here(where, "an event has a negative time");
        return nullptr;
    }
    clip->length_ = length;
    return clip;
}

// Passes an empty `where`, as the object is the file's root. FromJson does not know the file, so
// its errors get the file added here, while errors from Read are passed on as they are.
std::unique_ptr<AnimationClip> AnimationClip::Load(const std::string& name, std::string& error) {
    std::string file = Resources::ContentPath("anim/clips/" + name + ".json");
    Json j;
    if (!ContentReader::Read(file, j, error)) return nullptr;
    auto clip = FromJson(j, name, "", error);
    if (!clip) error = ContentReader::Message(file, "", error);
    return clip;
}

}  // namespace engine
