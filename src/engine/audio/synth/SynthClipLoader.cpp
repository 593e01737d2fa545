/*
 * Registers a loader that fills an `AudioClip` with the name, path, length and loop flag of a
 * recipe, without rendering any samples.
 */
#include "engine/audio/synth/SynthClipLoader.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/synth/SoundRecipe.h"
#include "engine/audio/synth/Synth.h"
#include "engine/core/Resources.h"

namespace engine {

void InstallSynthClipLoader() {
    Resources::RegisterLoader<AudioClip>(
        [](const std::string& name, std::string& error) -> std::unique_ptr<AudioClip> {
            SoundRecipe recipe;
            if (!SoundRecipe::Load(name, recipe, error)) return nullptr;
            auto clip = std::make_unique<AudioClip>();
            clip->name = name;
            clip->path = Resources::ContentPath("audio/" + name + ".json");
            // Divides in double and narrows last, since float cannot hold every sample count above
            // 16777216 (about 380 s).
            clip->length = static_cast<float>(static_cast<double>(recipe.SampleCount(Synth::kSampleRate)) /
                                              Synth::kSampleRate);
            clip->loop = recipe.loop;
            return clip;
        });
}

}  // namespace engine
