#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/AnimationBindings.h"
#include "engine/core/Reflection.h"

namespace engine {

struct Sprite;

/// A stretch of animation `length` seconds long: float curves (linear between keys), sprite tracks
/// (each key holds until the next) and events that call an operation of the animated object.
/// Built by the loaders from JSON (see content/anim/README.md) and never changed afterwards.
class AnimationClip {
public:
    struct Key {
        float time = 0;  ///< seconds from the clip's start
        float value = 0;
    };
    struct SpriteKey {
        float time = 0;
        const Sprite* sprite = nullptr;
    };
    /// One property of one object at or below the animated object.
    struct Track {
        std::string path;      ///< "" the animated object itself, "Child/Sub" a descendant
        std::string property;  ///< binding name, e.g. "Transform.localPosition.x"
        const AnimationBindings::Property* binding = nullptr;
        std::vector<Key> keys;              ///< float tracks, sorted by time
        std::vector<SpriteKey> spriteKeys;  ///< sprite tracks, sorted by time

        bool isSprite() const { return binding && binding->kind == AnimationBindings::Kind::Sprite; }
        /// Value at `time` seconds: linear between keys, held before the first and after the last.
        float Evaluate(float time) const;
        /// Sprite of the last key at or before `time` (the first key's before it).
        const Sprite* SpriteAt(float time) const;
    };
    /// A call of `function` ("Operation" or "Component.Operation") on the animated object.
    struct Event {
        float time = 0;
        std::string function;
        CallArgument argument;
    };

    /// Where `time` seconds fall within one pass of a looping clip `length` seconds long: exactly
    /// std::fmod(time, length), bit for bit, for every input, without the library call for the
    /// times a game reaches (not negative, under 2^29 passes).
    static double LoopTime(double time, float length);

    const std::string& name() const { return name_; }
    /// Seconds; always greater than 0.
    float length() const { return length_; }
    /// Whether a state playing this clip repeats it (a state may override).
    bool loop() const { return loop_; }
    const std::vector<Track>& tracks() const { return tracks_; }
    /// Sorted by time.
    const std::vector<Event>& events() const { return events_; }

    /// Builds a clip from its JSON object. `where` is the object's JSON pointer in its file ("" for
    /// a clip file's root); `error` is then "<pointer>: <problem>", for the caller to put the file in
    /// front. Sprites are resolved through `Resources::GetSprite`; returns null on any problem.
    static std::unique_ptr<AnimationClip> FromJson(const nlohmann::ordered_json& json, std::string name,
                                                   const std::string& where, std::string& error);
    /// The Resources loader: content/anim/clips/<name>.json.
    static std::unique_ptr<AnimationClip> Load(const std::string& name, std::string& error);

private:
    std::string name_;
    float length_ = 1;
    bool loop_ = false;
    std::vector<Track> tracks_;
    std::vector<Event> events_;
};

}  // namespace engine
