#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// A silent backend that writes down every request with the game time it came at, so tests can
/// check which clip started on which source, when and how loud.
class RecordingAudioBackend final : public AudioBackend {
public:
    struct Record {
        enum class Kind { Play, Stop, Volume, Release };
        Kind kind = Kind::Play;
        uint32_t source = 0;
        std::string clip;   ///< Play only
        double time = 0;    ///< game seconds (0 when no engine runs)
        float volume = 0;   ///< Play and Volume
        bool loop = false;  ///< Play only
    };

    void Play(uint32_t source, const AudioClip& clip, float volume, bool loop) override;
    void Stop(uint32_t source) override;
    void SetVolume(uint32_t source, float volume) override;
    void Release(uint32_t source) override;

    const std::vector<Record>& records() const { return records_; }
    /// The Play records only, in order.
    std::vector<Record> plays() const;
    void Clear() { records_.clear(); }

private:
    void Add(Record r);
    std::vector<Record> records_;
};

}  // namespace engine
