#include "engine/audio/AudioClip.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"

namespace engine {

std::unique_ptr<AudioClip> AudioClip::Load(const std::string& name, std::string& error) {
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->path = Resources::ContentPath("audio/" + name + ".json");
    std::ifstream in(clip->path);
    if (!in) {
        error = "cannot open " + clip->path;
        return nullptr;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        error = clip->path + ": " + e.what();
        return nullptr;
    }
    if (!j.is_object()) {
        error = clip->path + ": expected a sound recipe object";
        return nullptr;
    }
    if (auto l = j.find("length"); l != j.end()) {
        if (!l->is_number() || !std::isfinite(l->get<float>()) || l->get<float>() < 0) {
            error = clip->path + ": length: expected a number of seconds (0 or more)";
            return nullptr;
        }
        clip->length = l->get<float>();
    }
    if (auto l = j.find("loop"); l != j.end()) {
        if (!l->is_boolean()) {
            error = clip->path + ": loop: expected true or false";
            return nullptr;
        }
        clip->loop = l->get<bool>();
    }
    return clip;
}

}  // namespace engine
