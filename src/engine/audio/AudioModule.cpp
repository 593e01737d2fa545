#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace engine {

void RegisterAudioModule(TypeRegistry& registry, bool installClipLoader) {
    if (installClipLoader) Resources::RegisterLoader<AudioClip>(&AudioClip::Load);
    if (!registry.Find("AudioSource"))
        registry.Register<AudioSource>("AudioSource")
            .method("Play", &AudioSource::Play)
            .method("Stop", &AudioSource::Stop);
}

}  // namespace engine
