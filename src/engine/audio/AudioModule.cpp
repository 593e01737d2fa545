/*
 * Installs the synthesizing clip loader, then registers the audio source component type under the
 * module name "audio".
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/synth/SynthClipLoader.h"
#include "engine/core/Reflection.h"

namespace engine {

void RegisterAudioModule(TypeRegistry& registry) {
    InstallSynthClipLoader();
    registry.RegisterModule("audio", [](TypeRegistry& r) { r.Add<AudioSource>("AudioSource"); });
}

}  // namespace engine
