#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/TypeBuilderFwd.h"

namespace engine {
struct AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

/// The one place that plays sound: the game's clips and a fixed set of sources, one per family
/// of sounds. Effects obey the store's `soundON`, music its `musicON`. Every missing clip or
/// source makes a request a silent no-op.
class SoundManager final : public engine::Behaviour {
public:
    /// The manager created last, or null when none lives.
    static SoundManager* Instance();

    engine::Ref<engine::AudioSource> carrotSource1;
    engine::Ref<engine::AudioSource> carrotSource2;
    engine::Ref<engine::AudioSource> carrotSource3;
    engine::Ref<engine::AudioSource> jumpSource;
    engine::Ref<engine::AudioSource> otherSource;
    engine::Ref<engine::AudioSource> other2Source;
    engine::Ref<engine::AudioSource> cutsceneSource;
    engine::Ref<engine::AudioSource> keySource;
    engine::Ref<engine::AudioSource> musicSource;

    const engine::AudioClip* jump = nullptr;
    const engine::AudioClip* doubleJump = nullptr;
    const engine::AudioClip* spring_jump = nullptr;
    const engine::AudioClip* collect_carrot = nullptr;
    const engine::AudioClip* collect_key = nullptr;
    const engine::AudioClip* end_level = nullptr;
    const engine::AudioClip* obstacle = nullptr;
    const engine::AudioClip* death = nullptr;
    const engine::AudioClip* kill_enemy = nullptr;
    const engine::AudioClip* ui_button_active = nullptr;
    const engine::AudioClip* music = nullptr;
    const engine::AudioClip* menuMusic = nullptr;
    const engine::AudioClip* startAnimMusic = nullptr;
    const engine::AudioClip* lever = nullptr;
    const engine::AudioClip* fuse = nullptr;
    const engine::AudioClip* swoosh = nullptr;
    const engine::AudioClip* explosion = nullptr;
    const engine::AudioClip* explosion_flag = nullptr;
    /// Level music per world: entry 0 plays in world 1's levels, entry 1 in world 2's, and so on. A
    /// world without an entry (or with null) plays `music`.
    std::vector<const engine::AudioClip*> worldMusic;

    /// Plays `clip` from the start on `audioSource` (replacing what it played) when both are
    /// present and sound effects are on.
    void PlaySingle(const engine::AudioClip* clip, engine::Ref<engine::AudioSource> audioSource);
    /// Plays `collect_carrot` on the next of the three carrot sources.
    void PlayCarrotSoundSingle();
    /// Level music in a level scene (build index > 1): its world's `worldMusic`, else `music`;
    /// menu music in the menu scene (index 1).
    void StartMusic();
    /// The main menu's opening-animation music.
    void StartAnimMusic();
    void StopMusic();

    /// Which carrot source is next (0, 1, 2); for tests and diagnostics.
    int32_t nextCarrotSource() const { return carrotCounter; }

    static void Reflect(engine::TypeBuilder<SoundManager>& t);

private:
    void Awake() override;
    static bool SoundOn();
    static bool MusicOn();
    void PlayMusic(const engine::AudioClip* clip);
    /// The level music of the level at `buildIndex` (null when it has none).
    const engine::AudioClip* LevelMusic(int buildIndex) const;

    static engine::Ref<SoundManager> instance;
    int32_t carrotCounter = 0;
};

}  // namespace game
