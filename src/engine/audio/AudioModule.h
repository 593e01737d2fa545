#pragma once

namespace engine {

class TypeRegistry;

/// Makes the audio model usable from content: registers the component type "AudioSource"
/// (operations Play, Stop) with its fields and installs the clip loader that synthesizes each clip
/// from its sound recipe (content/audio/<name>.json, see `InstallSynthClipLoader`). Safe to call
/// again (the type registers once per registry). Main thread, before any scene loads.
void RegisterAudioModule(TypeRegistry& registry);

}  // namespace engine
