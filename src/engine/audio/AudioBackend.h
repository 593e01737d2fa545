#pragma once
#include <cstdint>

namespace engine {

struct AudioClip;

/// What makes the audio model sound: the SDL_mixer front end, or a recording backend in tests.
/// Sources are told apart by their id (`AudioSource::id()`); each source plays one clip at a time.
/// The base class is the silent backend: every call does nothing. Main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    /// Starts `clip` on source `source` from its beginning, replacing whatever that source played.
    /// `volume` is 0..1 (already 0 for a muted source).
    virtual void Play(uint32_t /*source*/, const AudioClip& /*clip*/, float /*volume*/, bool /*loop*/) {}
    /// Silences source `source` (nothing happens when it plays nothing).
    virtual void Stop(uint32_t /*source*/) {}
    /// Changes the volume (0..1) of what source `source` plays.
    virtual void SetVolume(uint32_t /*source*/, float /*volume*/) {}
    /// Source `source` is gone for good; whatever the backend keeps for it may be freed.
    virtual void Release(uint32_t /*source*/) {}
};

}  // namespace engine
