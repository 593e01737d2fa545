#pragma once

namespace engine {

/// Installs the `Resources` loader for `AudioClip` that reads each clip's sound recipe
/// (content/audio/<name>.json, see `SoundRecipe`): a recipe that does not parse fails to load
/// with its message, and the clip's `length` is the exact length `Synth` renders it to, so
/// `AudioSource::isPlaying` agrees with what is heard, with or without a sound device. Headless
/// runs and the window install the same loader. Main thread, before scenes load.
void InstallSynthClipLoader();

}  // namespace engine
