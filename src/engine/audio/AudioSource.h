#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

struct AudioClip;

/// A voice of the game: plays one clip at a time. `Play` starts `clip` from its beginning and
/// replaces whatever the source was playing; sounds on different sources overlap. Whether a
/// non-looping clip still plays is told by game time against the clip's length, so it is the same
/// with or without a sound device. Disabling the source or deactivating its object stops it.
/// Main thread only.
class AudioSource final : public Component {
public:
    static void Reflect(TypeBuilder<AudioSource>& t);
    AudioSource();

    const AudioClip* clip = nullptr;  ///< a named resource; not owned
    float volume = 1;                 ///< 0..1; changes reach the playing sound by the end of the frame
    bool loop = false;                ///< taken when `Play` is called
    bool mute = false;                ///< plays on at volume 0
    bool playOnAwake = false;         ///< play `clip` whenever the source becomes active

    /// Starts `clip` from the beginning, replacing what played. Without a clip it stops the
    /// source. On a disabled source or inactive object it logs a warning and does nothing.
    void Play();
    /// Stops what the source plays (nothing happens when it plays nothing).
    void Stop();
    /// True from `Play` until `Stop`, or until a non-looping clip's length has passed in game time
    /// (a clip of unknown length plays until stopped).
    bool isPlaying() const;
    /// Seconds of game time since the current clip started; 0 when nothing plays.
    float time() const;
    /// The clip that is playing (null when none).
    const AudioClip* playingClip() const { return isPlaying() ? playing_ : nullptr; }
    /// This source's id for the backend (unique for the run).
    uint32_t id() const { return id_; }

private:
    friend class AudioSystem;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    float EffectiveVolume() const;

    uint32_t id_;
    const AudioClip* playing_ = nullptr;
    bool playingLoop_ = false;
    double startTime_ = 0;
    float sentVolume_ = 0;
};

}  // namespace engine
