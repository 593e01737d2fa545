/*
 * Fills a clip description from its recipe file without making any samples. Both keys are
 * optional: an absent one keeps the struct's default, while a present one of the wrong type, or a
 * negative length, fails the whole load with a null result and a message that names the key.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/ContentReader.h"
#include "engine/core/Resources.h"

namespace engine {

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& name, std::string& error) {
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->path = Resources::ContentPath("audio/" + name + ".json");
    ContentReader::Json j;
    if (!ContentReader::ReadObject(clip->path, "a sound recipe object", j, error)) return nullptr;
    if (auto l = j.find("length"); l != j.end()) {
        if (!ContentReader::ToFloat(*l, clip->length) || clip->length < 0) {
            error = ContentReader::Message(clip->path, "/length", "expected a number of seconds (0 or more)");
            return nullptr;
        }
    }
    if (auto l = j.find("loop"); l != j.end()) {
        if (!l->is_boolean()) {
            error = ContentReader::Message(clip->path, "/loop", "expected true or false");
            return nullptr;
        }
        clip->loop = l->get<bool>();
    }
    return clip;
}

}  // namespace engine
