/*
 * Turns trigger contacts of a checker box into orders for the body it serves. `Awake` looks up the
 * one controller that `enemyType` names, and the trigger handlers use whichever reference is
 * filled. Walkers and barrels are told of a wall through `Check`; the third boss also has its pen
 * flag and facing written directly.
 */
#include "game/enemies/EnemyCheckers.h"

#include "engine/core/FieldTraits.h"
#include "engine/physics/Collider2D.h"
#include "game/bosses/Boss3Controller.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/barrelController.h"

namespace game {

void EnemyCheckers::Awake() {
    engine::GameObject* owner = enemy.get();
    if (!owner) return;
    // At most one of the three references gets filled; the others stay empty, so their branches in
    // the handlers do nothing.
    if (enemyType == "Enemy") enemyController = owner->GetComponent<EnemyController>();
    if (enemyType == "Boss3") boss3Controller = owner->GetComponent<Boss3Controller>();
    if (enemyType == "Barrel") barrelController_ = owner->GetComponent<barrelController>();
}

Boss3Controller* EnemyCheckers::boss3() const {
    return boss3Controller.get();
}

void EnemyCheckers::OnTriggerEnter2D(engine::Collider2D& other) {
    const engine::GameObject& o = other.gameObject();
    const bool floorChecker = checkerType == "Floor";
    if (floorChecker && (o.CompareTag("Floor") || o.CompareTag("Obstacle") || o.CompareTag("Enemy"))) {
        if (EnemyController* e = enemyController.get()) e->Check("WALL");
        if (Boss3Controller* b = boss3Controller.get()) b->Check("WALL");
    }
    if (floorChecker && o.CompareTag("Floor"))
        if (barrelController* b = barrelController_.get()) b->Check("WALL");
    // Sinks, like the pen and calm marks below, work with any `checkerType`.
    if (o.CompareTag("BarrelsDestroyer"))
        if (barrelController* b = barrelController_.get()) {
            b->BackToPool();
            // An inactive barrel is what `BarrelsInstantiate` looks for, so switching it off makes
            // it free for another throw.
            if (engine::GameObject* owner = enemy.get()) owner->SetActive(false);
        }
    if (Boss3Controller* b = boss3Controller.get()) {
        if (o.CompareTag("BossLocked")) b->bossLocked = true;
        // An angry boss runs through the marks, and so does a penned one.
        if (o.CompareTag("CalmWall") && !b->angry && !b->bossLocked) b->faceRight = !b->faceRight;
    }
}

void EnemyCheckers::OnTriggerExit2D(engine::Collider2D& other) {
    if (Boss3Controller* b = boss3Controller.get())
        if (other.gameObject().CompareTag("BossLocked")) b->bossLocked = false;
}

void EnemyCheckers::Reflect(engine::TypeBuilder<EnemyCheckers>& t) {
    t.field("enemy", &EnemyCheckers::enemy)
        .field("checkerType", &EnemyCheckers::checkerType)
        .field("enemyType", &EnemyCheckers::enemyType);
}

}  // namespace game
