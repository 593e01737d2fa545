/*
 * Fills gaps in the engine's type registry for animation and audio. Register first has both
 * modules registered, then offers each designer field to AddField, which looks up the type by name
 * and leaves fields that already exist alone.
 */
#include "game/services/EngineFieldsAdapter.h"

#include "engine/anim/AnimationModule.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"

namespace game {

namespace {
// `type` must name the class that T stands for, since nothing here compares the two.
template <class T, class M>
void AddField(engine::TypeRegistry& registry, const char* type, const char* name, M T::*member) {
    auto* info = const_cast<engine::TypeInfo*>(registry.Find(type));
    if (!info || info->FindField(name)) return;
    engine::TypeBuilder<T>(*info).field(name, member);
}
}  // namespace

void EngineFieldsAdapter::Register(engine::TypeRegistry& registry) {
    // The modules come first because AddField silently skips a type that the registry cannot find.
    engine::RegisterAnimationModule(registry);
    engine::RegisterAudioModule(registry);
    AddField(registry, "Animator", "runtimeAnimatorController", &engine::Animator::runtimeAnimatorController);
    AddField(registry, "Animator", "speed", &engine::Animator::speed);
    AddField(registry, "AudioSource", "clip", &engine::AudioSource::clip);
    AddField(registry, "AudioSource", "volume", &engine::AudioSource::volume);
    AddField(registry, "AudioSource", "loop", &engine::AudioSource::loop);
    AddField(registry, "AudioSource", "mute", &engine::AudioSource::mute);
    AddField(registry, "AudioSource", "playOnAwake", &engine::AudioSource::playOnAwake);
}

}  // namespace game
