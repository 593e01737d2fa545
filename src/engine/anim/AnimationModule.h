#pragma once

namespace engine {

class TypeRegistry;

/// Makes animation usable from content: installs the Resources loaders for `AnimatorController`
/// (content/anim/<name>.json) and `AnimationClip` (content/anim/clips/<name>.json), and registers
/// the component types "Animator" (operations SetTrigger, ResetTrigger, Play, each taking a
/// string) and "ParticleSystem" (Play, Stop, Clear, Emit(int)). Safe to call more than once.
void RegisterAnimationModule(TypeRegistry& registry);

}  // namespace engine
