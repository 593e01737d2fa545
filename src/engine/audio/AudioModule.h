#pragma once

namespace engine {

class TypeRegistry;

/// Makes the audio model usable from content: installs the Resources loader for `AudioClip`
/// (content/audio/<name>.json) unless `installClipLoader` is false (a front end that synthesizes
/// samples installs its own), and registers the component type "AudioSource" (operations Play,
/// Stop). Safe to call more than once.
void RegisterAudioModule(TypeRegistry& registry, bool installClipLoader = true);

}  // namespace engine
