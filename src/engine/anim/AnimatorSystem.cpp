#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"

namespace engine {

AnimatorSystem::AnimatorSystem() : animators_(256) {}

void AnimatorSystem::PreLateUpdate(float dt) {
    // Animators enabled during the pass (by an event) run from the next frame on.
    animators_.Run([dt](Animator& a) { a.Evaluate(dt); });
}

}  // namespace engine
