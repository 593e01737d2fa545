#pragma once

namespace engine {

class TypeRegistry;

/// Makes animation usable from content: installs the Resources loaders for `AnimatorController`
/// (content/anim/<name>.json) and `AnimationClip` (content/anim/clips/<name>.json), registers the
/// component types "Animator" (operations SetTrigger, ResetTrigger, Play, each taking a string)
/// and "ParticleSystem" (Play, Stop, Clear, Emit(int)) with their fields, and the properties clips
/// may drive on the core module's components (the circular cover). Safe to call again (the types
/// register once per registry). Main thread, before any scene loads.
void RegisterAnimationModule(TypeRegistry& registry);

}  // namespace engine
