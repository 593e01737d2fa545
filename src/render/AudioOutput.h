#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Mix_Chunk;

namespace render {

/// Sound output on SDL2_mixer: one mixer channel per audio source (allocated as sources appear,
/// reused when they go), clips synthesized from their recipes the first time they are needed.
/// Without a sound device, or when muted, everything is a silent no-op (one log line at open).
class AudioOutput {
public:
    AudioOutput() = default;
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    /// Opens the device. `mute` keeps it closed. Returns whether sound will play.
    bool Open(bool mute);
    void Close();
    bool active() const { return open_; }

    /// Makes the samples of clip `name` (content/audio/<name>.json) now, so that the first play
    /// does not stall. Unknown or broken recipes are logged once.
    void Preload(const std::string& name);
    /// Starts `clip` from its beginning on the channel of `source` (any stable id of the source),
    /// replacing what that channel played. `volume` 0..1; `loop` repeats until stopped.
    void Play(uint64_t source, const std::string& clip, float volume, bool loop);
    void Stop(uint64_t source);
    void SetVolume(uint64_t source, float volume);
    bool IsPlaying(uint64_t source) const;
    /// The source is gone: stop it and give its channel back.
    void Release(uint64_t source);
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
    int ChannelFor(uint64_t source);

    bool open_ = false;
    int frequency_ = 44100;
    uint16_t format_ = 0;
    int channelsOut_ = 2;
    int allocated_ = 0;
    std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;
    std::unordered_set<std::string> failed_;
    std::unordered_map<uint64_t, int> channels_;
    std::vector<int> freeChannels_;
};

}  // namespace render
