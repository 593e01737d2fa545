/*
 * Appends one Record per backend call, in call order, leaving fields that the call does not carry
 * empty, zero or false. Every call goes through Add, which overwrites the 0 given as time in each
 * initializer with the current game time, or with 0 when no engine exists.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

namespace engine {

void RecordingAudioBackend::Add(Record r) {
    r.time = Engine::Exists() ? Engine::Current().time() : 0.0;
    records_.push_back(std::move(r));
}

void RecordingAudioBackend::Play(uint32_t source, const AudioClip& clip, float volume, bool loop) {
    Add({Record::Kind::Play, source, clip.name, 0, volume, loop});
}
void RecordingAudioBackend::Stop(uint32_t source) {
    Add({Record::Kind::Stop, source, {}, 0, 0, false});
}
void RecordingAudioBackend::SetVolume(uint32_t source, float volume) {
    Add({Record::Kind::Volume, source, {}, 0, volume, false});
}
void RecordingAudioBackend::Release(uint32_t source) {
    Add({Record::Kind::Release, source, {}, 0, 0, false});
}

std::vector<RecordingAudioBackend::Record> RecordingAudioBackend::plays() const {
    std::vector<Record> out;
    for (const Record& r : records_)
        if (r.kind == Record::Kind::Play) out.push_back(r);
    return out;
}

}  // namespace engine
