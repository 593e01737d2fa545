/*
 * Holds the state of one voice and turns changes to it into backend requests. Play takes copies of
 * the clip pointer, loop flag, start time and volume, so later edits of clip or loop leave the
 * running sound alone; volume and mute are compared with sentVolume_ at the end of the frame and
 * sent on. Whether a sound has ended is worked out from game time and never asked of the backend.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {
std::atomic<uint32_t> nextSourceId{1};  // scenes may be built on the loading thread
// Frame times are sums of floats; a clip of 0.5 s has ended on the frame that reaches 0.5 s.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

AudioSource::AudioSource() : id_(nextSourceId++) {}

float AudioSource::EffectiveVolume() const {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || destroyRequested()) {
        Log::Warning("Cannot play a disabled audio source (on '" + name() + "')");
        return;
    }
    if (!clip) {
        Stop();
        return;
    }
    AudioSystem& sys = Engine::Current().GetSystem<AudioSystem>();
    playing_ = clip;
    playingLoop_ = loop;
    startTime_ = Engine::Current().time();
    sentVolume_ = EffectiveVolume();
    sys.Track(*this);
    sys.backend().Play(id_, *clip, sentVolume_, playingLoop_);
}

void AudioSource::Stop() {
    // Tests playing_ instead of isPlaying(), so a clip whose time is up but which EndOfFrame has
    // not yet dropped is still untracked and stopped.
    if (!playing_) return;
    playing_ = nullptr;
    if (auto* sys = Engine::Current().FindSystem<AudioSystem>()) {
        sys->Untrack(*this);
        sys->backend().Stop(id_);
    }
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (playingLoop_ || playing_->length <= 0) return true;
    // A 0.5 s clip started at 2.0 counts as ended from about 2.49999 on.
    return Engine::Current().time() - startTime_ < static_cast<double>(playing_->length) - kTimeEpsilon;
}

float AudioSource::time() const {
    return isPlaying() ? static_cast<float>(Engine::Current().time() - startTime_) : 0.0f;
}

void AudioSource::Awake() {
    Engine::Current().GetSystem<AudioSystem>();  // made while the scene loads, not at the first sound
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (auto* sys = Engine::Current().FindSystem<AudioSystem>()) {
        // The system keeps plain pointers, so the source has to leave its list before it is freed.
        sys->Untrack(*this);
        sys->backend().Release(id_);
    }
    playing_ = nullptr;
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("mute", &AudioSource::mute)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop);
}

}  // namespace engine
