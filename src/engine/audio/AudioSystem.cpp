/*
 * Keeps a list of sources that have started, filled by Play and emptied by Stop, by destruction or
 * by EndOfFrame once a clip has run out. An ended source can stay listed until the frame closes,
 * which is why playingCount asks each one.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem() {
    playing_.reserve(64);
}

void AudioSystem::SetBackend(AudioBackend* backend) {
    backend_ = backend ? backend : &silent_;
}

int AudioSystem::playingCount() const {
    return static_cast<int>(
        std::count_if(playing_.begin(), playing_.end(), [](const AudioSource* s) { return s->isPlaying(); }));
}

void AudioSystem::Track(AudioSource& source) {
    if (std::find(playing_.begin(), playing_.end(), &source) == playing_.end()) playing_.push_back(&source);
}

void AudioSystem::Untrack(AudioSource& source) {
    std::erase(playing_, &source);
}

void AudioSystem::EndOfFrame() {
    for (size_t i = 0; i < playing_.size();) {
        AudioSource& s = *playing_[i];
        if (!s.isPlaying()) {
            s.playing_ = nullptr;  // ended by itself; the backend's sound ended with it
            // The last entry takes the freed slot and i stays put, so the moved source is examined
            // next.
            playing_[i] = playing_.back();
            playing_.pop_back();
            continue;
        }
        float v = s.EffectiveVolume();
        if (v != s.sentVolume_) {
            s.sentVolume_ = v;
            backend_->SetVolume(s.id(), v);
        }
        ++i;
    }
}

}  // namespace engine
