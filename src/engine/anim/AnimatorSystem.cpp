#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace engine {

AnimatorSystem::AnimatorSystem() {
    animators_.reserve(256);
}

void AnimatorSystem::Add(Animator& animator) {
    animators_.push_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (running_) {
        *it = nullptr;  // the pass is iterating; compacted when it ends
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

int AnimatorSystem::count() const {
    return static_cast<int>(
        std::count_if(animators_.begin(), animators_.end(), [](Animator* a) { return a; }));
}

void AnimatorSystem::PreLateUpdate(float dt) {
    running_ = true;
    // Animators enabled during the pass (by an event) run from the next frame on.
    size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->Evaluate(dt);
    running_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

}  // namespace engine
