/*
 * Builds walkers, spike enemies, barrels and barrel spawners in code, so a test gets a prefab-like
 * object without loading one. Each enemy builder creates its object in the fixture's building,
 * adds colliders and an Animator on one shared controller, then the game behaviour. Tests call the
 * builders before they activate the fixture. Touch skips the physics step and hands a contact
 * straight to the enemy's behaviours, so a test decides exactly where the two objects are at that
 * moment.
 */
#pragma once
#include <memory>
#include <stdexcept>
#include <string>

#include "common/LevelFixture.h"
#include "engine/EngineModules.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/Enemy3Controller.h"
#include "game/enemies/EnemyCheckers.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/SawController.h"
#include "game/enemies/barrelController.h"
#include "game/player/PlayerController.h"
#include "game/services/SavingScript.h"

namespace enemy_test {

using engine::GameObject;
using engine::Vec2;
using level_test::LevelFixture;

/// Declares every parameter the enemies set, so tests read back what the code fired.
inline const engine::AnimatorController* EnemyAnimations() {
    // Built on the first call and shared by every Animator after that. If the lambda throws, the
    // static stays uninitialised and the next call tries again.
    static std::unique_ptr<engine::AnimatorController> controller = [] {
        std::string error;
        // With one state and no transitions, the controller has no transition that could use up a
        // trigger before a test reads it.
        auto c = engine::AnimatorController::Parse(
            R"({"parameters": [{"name": "Die", "type": "trigger"}, {"name": "SpikesUp", "type": "trigger"},
                               {"name": "SpikesDown", "type": "trigger"}, {"name": "Bounce", "type": "trigger"},
                               {"name": "Legstate", "type": "bool"}],
                "states": [{"name": "Idle"}], "entry": "Idle", "transitions": []})",
            "Enemies", "Enemies.json", error);
        if (!c) throw std::runtime_error("enemy controller: " + error);
        return c;
    }();
    return controller.get();
}

inline engine::Animator* AddAnimator(GameObject* go) {
    auto* a = go->AddComponent<engine::Animator>();
    a->runtimeAnimatorController = EnemyAnimations();
    return a;
}

/// A checker box in front of `owner` (to its left at scale 1), clear of the ground under it.
inline game::EnemyCheckers* AddChecker(LevelFixture& f, GameObject* owner, const std::string& enemyType,
                                       const std::string& checkerType = "Floor") {
    GameObject* c = f.building->CreateGameObject("Checker", &owner->transform());
    // Measured from the owner's centre, the box spans x -11 to -7 and y -3 to 5. A walker's centre
    // is 7 above its feet, so the box starts at the edge of its circle and its underside hangs 4
    // above the ground.
    c->transform().SetLocalPosition({-9, 1, 0});
    auto* box = c->AddComponent<engine::BoxCollider2D>();
    box->size = {4, 8};
    box->isTrigger = true;
    auto* checker = c->AddComponent<game::EnemyCheckers>();
    checker->enemy = owner;
    checker->checkerType = checkerType;
    checker->enemyType = enemyType;
    return checker;
}

/// A walker as the Walker prefab builds it: centre 7 above its feet (`feet` is where they stand).
inline game::EnemyController* AddWalker(LevelFixture& f, Vec2 feet, bool faceRight, float speed = 30,
                                        const std::string& checkerType = "Floor") {
    GameObject* go = f.building->CreateGameObject("Walker");
    go->SetTag("Enemy");
    go->transform().SetPosition({feet.x, feet.y + 7, 0});
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->gravityScale = 40;
    go->AddComponent<engine::CircleCollider2D>()->radius = 7;
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->size = {14, 8};
    // Spans y -7 to 1 around the centre, so the flat underside is level with the bottom of the
    // radius 7 circle.
    box->offset = {0, -3};
    // Has to run after both colliders are added, since it reaches only those already on the
    // object. The checker's box sits on a child and keeps its own friction.
    for (auto& c : go->components())
        if (auto* col = dynamic_cast<engine::Collider2D*>(c.get())) col->friction = 0;
    AddAnimator(go);
    auto* e = go->AddComponent<game::EnemyController>();
    e->faceRight = faceRight;
    e->setRunSpeed = speed;
    e->raycastsLenght = 6;
    AddChecker(f, go, "Enemy", checkerType);
    return e;
}

/// A spike enemy as the SpikeEnemy prefab builds it, centre 8 above its feet, with its two side boxes.
inline game::Enemy3Controller* AddSpikeEnemy(LevelFixture& f, Vec2 feet, float spikesTimer) {
    GameObject* go = f.building->CreateGameObject("SpikeEnemy");
    go->transform().SetPosition({feet.x, feet.y + 8, 0});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->size = {16, 12};
    box->offset = {0, -2};
    AddAnimator(go);
    auto* e = go->AddComponent<game::Enemy3Controller>();
    e->spikesTimer = spikesTimer;
    // The sign of side picks the name and the field of e that receives the box, so e must exist by
    // now. With width 2, each box covers 7.5 to 9.5 from the centre: it overlaps the body's edge
    // at 8 by 0.5 and sticks out by 1.5.
    for (float side : {-8.5f, 8.5f}) {
        GameObject* c = f.building->CreateGameObject(side < 0 ? "CheckerL" : "CheckerR", &go->transform());
        c->SetTag("Obstacle");
        c->transform().SetLocalPosition({side, -5, 0});
        auto* b = c->AddComponent<engine::BoxCollider2D>();
        b->size = {2, 5};
        b->isTrigger = true;
        (side < 0 ? e->playerCheckerL : e->playerCheckerR) = c;
    }
    return e;
}

/// A barrel template as the Barrel prefab builds it, under an inactive holder, centre 7 above its
/// underside.
inline GameObject* AddBarrelTemplate(LevelFixture& f, bool faceRight, float gravityScale = 20) {
    // The pool copies the template's body and colliders too: the engine's types must be known.
    static const bool registered = [] {
        engine::RegisterEngineComponents(engine::TypeRegistry::Global());
        return true;
    }();
    (void)registered;
    GameObject* holder = f.building->CreateGameObject("Templates");
    // Switched off before the barrel is created, so the template is never built in an active
    // hierarchy; the barrel's own active flag is left alone.
    holder->SetActive(false);
    GameObject* go = f.building->CreateGameObject("Barrel", &holder->transform());
    go->SetTag("Obstacle");
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    rb->gravityScale = gravityScale;
    auto* circle = go->AddComponent<engine::CircleCollider2D>();
    circle->radius = 7;
    circle->friction = 0;
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->size = {10, 10};
    box->friction = 0;
    AddAnimator(go);
    auto* b = go->AddComponent<game::barrelController>();
    b->faceRight = faceRight;
    b->setRunSpeed = 50;
    b->raycastsLenght = 6;
    game::EnemyCheckers* checker = AddChecker(f, go, "Barrel");
    // Replaces AddChecker's placement: the box now spans y -1 to 5 instead of -3 to 5, so its
    // underside is 2 higher while its top stays where it was.
    checker->gameObject().transform().SetLocalPosition({-9, 2, 0});
    checker->gameObject().GetComponent<engine::BoxCollider2D>()->size = {4, 6};
    return go;
}

inline game::BarrelsInstantiate* AddSpawner(LevelFixture& f, Vec2 pos, GameObject* barrelTemplate,
                                            float spawnTime) {
    GameObject* go = f.building->CreateGameObject("BarrelSpawner");
    go->transform().SetPosition({pos.x, pos.y, 0});
    auto* s = go->AddComponent<game::BarrelsInstantiate>();
    s->barrelTemplate = barrelTemplate;
    s->spawnTime = spawnTime;
    return s;
}

/// Delivers a first solid contact from `other` to every behaviour of `enemy`, as the physics would.
inline void Touch(GameObject& enemy, GameObject& other) {
    // The contact is described from the enemy's side. GetComponent yields one collider per object,
    // so a walker with a circle and a box still gets a single contact per call.
    engine::Collision2D c;
    c.gameObject = &other;
    c.collider = other.GetComponent<engine::Collider2D>();
    c.otherCollider = enemy.GetComponent<engine::Collider2D>();
    // Children are not visited, so a checker box gets nothing from this call.
    for (auto& comp : enemy.components())
        if (auto* b = dynamic_cast<engine::Behaviour*>(comp.get()))
            engine::BehaviourCallbacks::CollisionEnter(*b, c);
}

}  // namespace enemy_test
