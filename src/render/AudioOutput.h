#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {
class Scene;
}

namespace render {

/// Sound output on SDL2_mixer, the engine's audio backend in the window: one mixer channel per
/// audio source (allocated as sources appear, given back when they go), clips synthesized from
/// their recipes when a scene loads (or at the latest when first played). Without a sound device,
/// or when muted, everything is a silent no-op (one log line at open).
class AudioOutput final : public engine::AudioBackend {
public:
    AudioOutput() = default;
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Opens the device. `mute` keeps it closed. Returns whether sound will play.
    bool Open(bool mute);
    void Close();
    bool active() const { return open_; }

    /// Makes the samples of clip `name` (content/audio/<name>.json) now, so that the first play
    /// does not stall. Unknown or broken recipes are logged once.
    void Preload(const std::string& name);
    /// Makes the samples of every clip the audio sources of `scene` hold (active or not).
    void PreloadScene(const engine::Scene& scene);

    // engine::AudioBackend
    void Play(uint32_t source, const engine::AudioClip& clip, float volume, bool loop) override;
    void Stop(uint32_t source) override;
    void SetVolume(uint32_t source, float volume) override;
    void Release(uint32_t source) override;

    /// True while the channel of `source` sounds.
    bool IsPlaying(uint32_t source) const;
    /// Pauses or resumes every channel (application focus).
    void SetPaused(bool paused);
    /// Number of clips made so far (tests, the benchmark).
    int clipCount() const { return static_cast<int>(clips_.size()); }

private:
    struct Clip {
        std::vector<uint8_t> data;  // in the device's format
        Mix_Chunk* chunk = nullptr;
        bool loop = false;
    };
    Clip* ClipFor(const std::string& name);
    int ChannelFor(uint32_t source);

    bool open_ = false;
    int frequency_ = 44100;
    uint16_t format_ = 0;
    int channelsOut_ = 2;
    int allocated_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;
    std::unordered_set<std::string> failed_;
    std::unordered_map<uint32_t, int> channels_;
    std::vector<int> freeChannels_;
};

}  // namespace render
