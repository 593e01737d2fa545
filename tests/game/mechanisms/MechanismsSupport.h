#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "common/LevelFixture.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"

namespace mech_test {

using engine::Vec2;
using level_test::kTile;

/// A controller that declares the mechanisms' animation parameters, so tests read back what the
/// code set ("Up" of springs, "State" of levers, "Destroy" of sand tiles).
inline const engine::AnimatorController* MechanismController() {
    static std::unique_ptr<engine::AnimatorController> controller = [] {
        std::string error;
        auto c = engine::AnimatorController::Parse(
            R"({"parameters": [{"name": "Up", "type": "bool"}, {"name": "State", "type": "bool"},
                               {"name": "Destroy", "type": "trigger"}],
                "states": [{"name": "Idle"}], "entry": "Idle", "transitions": []})",
            "Mechanisms", "Mechanisms.json", error);
        if (!c) throw std::runtime_error("mechanism controller: " + error);
        return c;
    }();
    return controller.get();
}

inline engine::Animator* AddAnimator(engine::GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    a->runtimeAnimatorController = MechanismController();
    return a;
}

/// A solid "Floor" platform of `size` centred at `center`, moved by a platform controller.
/// `kinematicBody` gives it a kinematic Rigidbody2D; otherwise its collider is static.
inline game::MovingPlatformController* AddPlatform(level_test::LevelFixture& f, Vec2 center, Vec2 size,
                                                   int distance, int x, int y, float moveSpeed,
                                                   bool kinematicBody = true) {
    engine::GameObject* go = f.AddBox("Platform", "Floor", center, size);
    if (kinematicBody) go->AddComponent<engine::Rigidbody2D>()->isKinematic = true;
    auto* p = go->AddComponent<game::MovingPlatformController>();
    p->distance = distance;
    p->xDirection = x;
    p->yDirection = y;
    p->moveSpeed = moveSpeed;
    return p;
}

/// A floor lever: a trigger box the rabbit runs through, with its animator.
inline game::LeverController* AddLever(level_test::LevelFixture& f, Vec2 center, bool state,
                                       engine::GameObject* platform = nullptr) {
    engine::GameObject* go = f.AddBox("Lever", "Untagged", center, {6, 12}, true);
    AddAnimator(go);
    auto* l = go->AddComponent<game::LeverController>();
    l->leverState = state;
    l->objectToControl = platform;
    return l;
}

}  // namespace mech_test
