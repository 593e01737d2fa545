/*
 * Returns a list of levers to the positions they had at start. Start records the states by slot,
 * and ResetState flips the levers that differ, driving platform and animator itself because it
 * bypasses LeverController's trigger handler; no sound plays and `blocked` is not consulted.
 */
#include "game/level/ResetLever.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"

namespace game {

namespace {
LeverController* LeverOf(const engine::Ref<engine::GameObject>& obj) {
    engine::GameObject* g = obj.get();
    return g ? g->GetComponent<LeverController>() : nullptr;
}
}  // namespace

void ResetLever::Start() {
    defaultState.clear();
    defaultState.reserve(levers.size());
    // One entry per list slot, so an empty slot does not shift the levers after it.
    for (const auto& obj : levers) {
        LeverController* lever = LeverOf(obj);
        defaultState.push_back(lever ? lever->leverState : false);
    }
}

void ResetLever::ResetState() {
    // Limits the loop to slots that exist in both lists, should their lengths differ.
    const size_t n = std::min(levers.size(), defaultState.size());
    for (size_t i = 0; i < n; ++i) {
        LeverController* lever = LeverOf(levers[i]);
        // Levers already in place must be skipped, since MovePlatform would send their platforms
        // away. For the rest, flipping a bool that differs restores the recorded value.
        if (!lever || lever->leverState == defaultState[i]) continue;
        lever->leverState = !lever->leverState;
        if (MovingPlatformController* platform = lever->movingPlatformController.get())
            platform->MovePlatform();
        if (engine::Animator* a = lever->anim.get()) a->SetBool("State", lever->leverState);
    }
}

void ResetLever::Reflect(engine::TypeBuilder<ResetLever>& t) {
    t.field("levers", &ResetLever::levers).method("ResetState", &ResetLever::ResetState);
}

}  // namespace game
