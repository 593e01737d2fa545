#include "game/level/SpringController.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"

namespace game {

namespace {
constexpr double kPoseSeconds = 1.0;
// Game time is a sum of 1/60 s frames: a pose ends in the frame that reaches its second, not one
// frame later for a rounding error.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

void SpringController::Awake() {
    anim = GetComponent<engine::Animator>();
}

void SpringController::StartAnim() {
    if (engine::Animator* a = anim.get()) a->SetBool("Up", true);
    // Timed here rather than by a routine: a routine's frame is a heap allocation at every launch.
    if (pending_ < kMaxPending)
        relaxAt_[static_cast<size_t>(pending_++)] = engine::Time::timeAsDouble() + kPoseSeconds;
}

void SpringController::Update() {
    const double now = engine::Time::timeAsDouble();
    while (pending_ > 0 && now >= relaxAt_[0] - kTimeEpsilon) {
        if (engine::Animator* a = anim.get()) a->SetBool("Up", false);
        for (int i = 1; i < pending_; ++i)
            relaxAt_[static_cast<size_t>(i - 1)] = relaxAt_[static_cast<size_t>(i)];
        --pending_;
    }
}

void SpringController::Reflect(engine::TypeBuilder<SpringController>& t) {
    t.method("StartAnim", &SpringController::StartAnim);
}

}  // namespace game
