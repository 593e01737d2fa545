#pragma once
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSource;

/// Keeps the audio model in step with the backend: knows the active backend, and at the end of
/// every frame passes volume and mute changes of playing sources on and lets go of sources whose
/// clip has ended.
class AudioSystem final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Audio; }
    AudioSystem();
    /// Installs the backend (not owned; it must outlive the engine, or be replaced first). Null
    /// puts back the silent one. Install it before anything plays: a new backend hears only new
    /// requests.
    void SetBackend(AudioBackend* backend);
    AudioBackend& backend() { return *backend_; }
    /// Number of sources that play now.
    int playingCount() const;

    /// Engine use: a source started or stopped playing.
    void Track(AudioSource& source);
    void Untrack(AudioSource& source);

    void EndOfFrame() override;

private:
    AudioBackend silent_;
    AudioBackend* backend_ = &silent_;
    std::vector<AudioSource*> playing_;
};

}  // namespace engine
