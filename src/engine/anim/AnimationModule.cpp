#include "engine/anim/AnimationModule.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace engine {

void RegisterAnimationModule(TypeRegistry& registry) {
    Resources::RegisterLoader<AnimatorController>(&AnimatorController::Load);
    Resources::RegisterLoader<AnimationClip>(&AnimationClip::Load);
    if (!registry.Find("Animator")) {
        using Kind = CallArgument::Kind;
        registry.Register<Animator>("Animator")
            .method("SetTrigger", Kind::String,
                    [](Animator& a, const CallArgument& v) { a.SetTrigger(v.stringValue); })
            .method("ResetTrigger", Kind::String,
                    [](Animator& a, const CallArgument& v) { a.ResetTrigger(v.stringValue); })
            .method("Play", Kind::String, [](Animator& a, const CallArgument& v) { a.Play(v.stringValue); });
    }
    if (!registry.Find("ParticleSystem")) {
        registry.Register<ParticleSystem>("ParticleSystem")
            .method("Play", &ParticleSystem::Play)
            .method("Stop", &ParticleSystem::Stop)
            .method("Clear", &ParticleSystem::Clear)
            .method("Emit", &ParticleSystem::Emit);
    }
}

}  // namespace engine
