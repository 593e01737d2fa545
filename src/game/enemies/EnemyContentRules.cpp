/*
 * Walks all objects of a built scene and writes a line for each enemy setting that breaks a rule.
 * The rules look at an object independently of each other, so one object can yield several lines.
 * Only designer fields, tags, components and the object tree are read, not the references that
 * components fill in `Awake`, which is why the scene need not have woken. The helpers format
 * numbers, build object paths and search for checkers.
 */
#include "game/enemies/EnemyContentRules.h"

#include <cstdio>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/bosses/Boss3Controller.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/enemies/Enemy3Controller.h"
#include "game/enemies/EnemyCheckers.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/SawController.h"
#include "game/enemies/barrelController.h"

namespace game {

namespace {

// A designer's number as written: 36, -36, 1.5.
std::string Num(float v) {
    char buf[32];
    // "%g" keeps six significant digits and drops trailing zeros, so even a long result such as
    // "-1.17549e-38" fits the buffer easily.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

std::string PathOf(const engine::GameObject& o) {
    std::string path = o.name();
    // Climbs from the object to the root and puts each parent's name in front: a Blade under Saw
    // under Level becomes "Level/Saw/Blade".
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

// The checkers below `owner` (itself included) that serve it as `kind`, turning it at "Floor".
bool HasChecker(const engine::GameObject& owner, const char* kind) {
    std::vector<EnemyCheckers*> checkers;
    // The owner pointer is compared too, so a checker that sits below this object but serves
    // another one does not count.
    owner.GetComponentsInChildren<EnemyCheckers>(checkers, true);
    for (const EnemyCheckers* c : checkers)
        if (c->enemy.get() == &owner && c->enemyType == kind && c->checkerType == "Floor") return true;
    return false;
}

}  // namespace

void EnemyContentRules::Check(const engine::Scene& scene, const std::string& file,
                              std::vector<std::string>& problems) {
    auto report = [&](const engine::GameObject& o, const std::string& what) {
        problems.push_back(file + ": " + PathOf(o) + ": " + what);
    };
    for (const auto& owned : scene.objects()) {
        const engine::GameObject& o = *owned;
        if (const auto* saw = o.GetComponent<SawController>()) {
            // Only the coordinate along the saw's travel is compared; a vertical saw may have any
            // x in its borders.
            const float l = saw->vertical ? saw->leftBorder.y : saw->leftBorder.x;
            const float r = saw->vertical ? saw->rightBorder.y : saw->rightBorder.x;
            const char* axis = saw->vertical ? "y" : "x";
            // Written as a negation so that equal borders are reported too, and NaN with them.
            // Borders 36 and -36 give "leftBorder x 36 is not below rightBorder x -36".
            if (!(l < r))
                report(o, std::string("saw: leftBorder ") + axis + " " + Num(l) +
                              " is not below rightBorder " + axis + " " + Num(r));
            if (!saw->saw) report(o, "saw: no blade (the field \"saw\" is empty)");
        }
        if (o.GetComponent<EnemyController>()) {
            if (!HasChecker(o, "Enemy"))
                report(o,
                       "walking enemy without its checker (an EnemyCheckers below it with enemy \".\", "
                       "enemyType \"Enemy\", checkerType \"Floor\")");
            // `EnemyCheckers` compares this tag when walkers meet, so a walker with another tag
            // would not turn the others.
            if (!o.CompareTag("Enemy"))
                report(o, "walking enemy tagged \"" + o.tag() + "\": other enemies turn only at \"Enemy\"");
        }
        if (o.GetComponent<barrelController>() && !HasChecker(o, "Barrel"))
            report(o,
                   "barrel without its checker (an EnemyCheckers below it with enemy \".\", enemyType "
                   "\"Barrel\", checkerType \"Floor\")");
        if (const auto* c = o.GetComponent<EnemyCheckers>()) {
            // The empty owner must be tested first, because the later branches dereference it. The
            // chain reports at most one problem per checker, and the unknown kind comes last.
            const engine::GameObject* owner = c->enemy.get();
            if (!owner)
                report(o, "checker without an owner (the field \"enemy\" is empty)");
            else if (c->enemyType == "Enemy" && !owner->GetComponent<EnemyController>())
                report(o, "checker of kind \"Enemy\" whose owner has no EnemyController");
            else if (c->enemyType == "Barrel" && !owner->GetComponent<barrelController>())
                report(o, "checker of kind \"Barrel\" whose owner has no barrelController");
            else if (c->enemyType == "Boss3" && !owner->GetComponent<Boss3Controller>())
                report(o, "checker of kind \"Boss3\" whose owner has no Boss3Controller");
            else if (c->enemyType != "Enemy" && c->enemyType != "Barrel" && c->enemyType != "Boss3")
                report(o, "checker of unknown kind \"" + c->enemyType + "\" (Enemy, Barrel or Boss3)");
        }
        if (const auto* s = o.GetComponent<BarrelsInstantiate>()) {
            const engine::GameObject* t = s->barrelTemplate.get();
            if (!t)
                report(o, "barrel spawner without a template (the field \"barrelTemplate\" is empty)");
            else if (!t->GetComponent<barrelController>())
                report(o, "barrel spawner whose template \"" + PathOf(*t) + "\" has no barrelController");
            // Catches zero, negative values and NaN. With 0 the timer would never hold a throw
            // back, and the spawner would try one every frame.
            if (!(s->spawnTime > 0)) report(o, "barrel spawner with spawnTime " + Num(s->spawnTime));
        }
        // The same wait separates all spike phases, so without a positive time neither phase would
        // last.
        if (const auto* e = o.GetComponent<Enemy3Controller>(); e && !(e->spikesTimer > 0))
            report(o, "spike enemy with spikesTimer " + Num(e->spikesTimer) + " (must be above 0)");
    }
}

}  // namespace game
