/*
 * Plays effects and music, asking the SavingScript store at each request whether they are switched
 * on. Effects go through PlaySingle; carrot pickups first rotate over three sources. StartMusic
 * picks a clip from the active scene's build index and hands it to PlayMusic, which puts it on the
 * one music source in place of the previous track.
 */
#include "game/services/SoundManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "game/level/LevelRules.h"
#include "game/services/SavingScript.h"

namespace game {

engine::Ref<SoundManager> SoundManager::instance;

SoundManager* SoundManager::Instance() {
    return instance.get();
}

void SoundManager::Awake() {
    // The newest manager takes over, the reverse of SavingScript, which keeps the first.
    instance = this;
}

bool SoundManager::SoundOn() {
    SavingScript* store = SavingScript::Instance();
    // With no live store this is false, so effects stay silent; only the value 1 counts as on.
    return store && store->soundON == 1;
}

bool SoundManager::MusicOn() {
    SavingScript* store = SavingScript::Instance();
    return store && store->musicON == 1;
}

void SoundManager::PlaySingle(const engine::AudioClip* clip, engine::Ref<engine::AudioSource> audioSource) {
    engine::AudioSource* source = audioSource.get();
    if (!clip || !source || !SoundOn()) return;
    source->clip = clip;
    source->Play();
}

void SoundManager::PlayCarrotSoundSingle() {
    // A pickup while effects are off returns before carrotCounter moves, so the rotation later
    // resumes at the same source.
    if (!collect_carrot || !SoundOn()) return;
    // Three pickups in a row sound on three sources so they do not cut each other off. A missing
    // source stops the rotation where it is, so every later carrot is silent too.
    if (carrotCounter == 0 && carrotSource1) {
        carrotCounter = 1;
        PlaySingle(collect_carrot, carrotSource1);
    } else if (carrotCounter == 1 && carrotSource2) {
        carrotCounter = 2;
        PlaySingle(collect_carrot, carrotSource2);
    } else if (carrotCounter == 2 && carrotSource3) {
        // Wraps around: pickups one to four use sources 1, 2, 3 and 1 again.
        carrotCounter = 0;
        PlaySingle(collect_carrot, carrotSource3);
    }
}

// Needs a non-null musicSource, which is dereferenced unchecked; StartMusic and StartAnimMusic
// test it and the music switch before calling.
void SoundManager::PlayMusic(const engine::AudioClip* clip) {
    engine::AudioSource* source = musicSource.get();
    source->clip = clip;
    source->Play();
}

const engine::AudioClip* SoundManager::LevelMusic(int buildIndex) const {
    const int world = LevelRules::WorldOf(LevelRules::LevelAt(buildIndex));
    // Worlds count from 1, entries from 0: with three entries, world 3 reads entry 2 and world 4
    // falls back to music. The lower bound comes first so the cast never sees a negative number.
    if (world >= 1 && static_cast<size_t>(world) <= worldMusic.size())
        if (const engine::AudioClip* clip = worldMusic[static_cast<size_t>(world - 1)]) return clip;
    return music;
}

void SoundManager::StartMusic() {
    if (!MusicOn()) return;
    const int buildIndex = engine::Engine::Current().activeScene().buildIndex();
    // Build index 1 gets null here and so reaches the menu branch below; index 0 matches neither
    // branch and leaves the music source as it was.
    const engine::AudioClip* levelMusic = buildIndex > 1 ? LevelMusic(buildIndex) : nullptr;
    if (levelMusic && musicSource)
        PlayMusic(levelMusic);
    else if (menuMusic && musicSource && buildIndex == 1)
        PlayMusic(menuMusic);
}

void SoundManager::StartAnimMusic() {
    if (MusicOn() && startAnimMusic && musicSource) PlayMusic(startAnimMusic);
}

void SoundManager::StopMusic() {
    // MusicOn is not asked, so music can still be stopped after the switch was turned off.
    if (engine::AudioSource* source = musicSource.get()) source->Stop();
}

// The rotation state carrotCounter is not exposed here.
void SoundManager::Reflect(engine::TypeBuilder<SoundManager>& t) {
    t.field("carrotSource1", &SoundManager::carrotSource1)
        .field("carrotSource2", &SoundManager::carrotSource2)
        .field("carrotSource3", &SoundManager::carrotSource3)
        .field("jumpSource", &SoundManager::jumpSource)
        .field("otherSource", &SoundManager::otherSource)
        .field("other2Source", &SoundManager::other2Source)
        .field("cutsceneSource", &SoundManager::cutsceneSource)
        .field("keySource", &SoundManager::keySource)
        .field("musicSource", &SoundManager::musicSource)
        .field("jump", &SoundManager::jump)
        .field("doubleJump", &SoundManager::doubleJump)
        .field("spring_jump", &SoundManager::spring_jump)
        .field("collect_carrot", &SoundManager::collect_carrot)
        .field("collect_key", &SoundManager::collect_key)
        .field("end_level", &SoundManager::end_level)
        .field("obstacle", &SoundManager::obstacle)
        .field("death", &SoundManager::death)
        .field("kill_enemy", &SoundManager::kill_enemy)
        .field("ui_button_active", &SoundManager::ui_button_active)
        .field("music", &SoundManager::music)
        .field("menuMusic", &SoundManager::menuMusic)
        .field("startAnimMusic", &SoundManager::startAnimMusic)
        .field("lever", &SoundManager::lever)
        .field("fuse", &SoundManager::fuse)
        .field("swoosh", &SoundManager::swoosh)
        .field("explosion", &SoundManager::explosion)
        .field("explosion_flag", &SoundManager::explosion_flag)
        .field("worldMusic", &SoundManager::worldMusic)
        .method("PlayCarrotSoundSingle", &SoundManager::PlayCarrotSoundSingle)
        .method("StartMusic", &SoundManager::StartMusic)
        .method("StartAnimMusic", &SoundManager::StartAnimMusic)
        .method("StopMusic", &SoundManager::StopMusic);
}

}  // namespace game
