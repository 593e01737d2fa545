/*
 * Drives an enemy that walks back and forth until it is stomped. Each frame `Update` moves and
 * faces it first and casts the foot rays after that. A lost floor or a "WALL" report from its
 * checker only sets `touchWall`, and the next move carries out the turn. Touching the player ends
 * in a stomp, which disarms the enemy and removes it later, or in the player's death.
 */
#include "game/enemies/EnemyController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/StompRule.h"
#include "game/enemies/WalkerSupport.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {
// Seconds during which the edge check stays off after a turn at an edge.
constexpr float kEdgeLock = 0.3f;
}  // namespace

void EnemyController::Awake() {
    rigid = GetComponent<engine::Rigidbody2D>();
    anim = GetComponent<engine::Animator>();
    circleColl = GetComponent<engine::CircleCollider2D>();
    boxColl = GetComponent<engine::BoxCollider2D>();
    playerController = engine::FindObjectOfType<PlayerController>();
}

void EnemyController::Start() {
    // A working copy, so that a stomp can zero the speed without touching the designer's value.
    runSpeed = setRunSpeed;
}

void EnemyController::Update() {
    MoveLeftAndRight();
    Raycasts();
    // Right after a turn the rays may still miss the floor. Without the lock the next frame would
    // set `touchWall` again and turn the walker back over the edge.
    if (!touchFloor && !blockEdgeCheck) {
        touchWall = true;
        BlockEdgeDetecting();
    }
}

void EnemyController::LateUpdate() {
    // The lock ends where a routine waiting 0.3 s would resume: after this frame's updates.
    if (blockEdgeCheck && engine::Time::timeAsDouble() >= edgeCheckFreeAt - 1e-9) blockEdgeCheck = false;
}

void EnemyController::MoveLeftAndRight() {
    if (touchWall) {
        // Clearing the flag here makes one report cause one turn.
        touchWall = false;
        faceRight = !faceRight;
    }
    // Without a player the pause factor counts as 1, so the walker goes on; a factor of 0 would
    // hold it still. The vertical speed passes through unchanged.
    const PlayerController* p = playerController.get();
    // faceInt still holds last frame's facing: a turn reaches the velocity one frame later.
    if (engine::Rigidbody2D* r = rigid.get())
        r->SetVelocity({runSpeed * static_cast<float>(faceInt) * static_cast<float>(p ? p->pauseInt : 1),
                        r->velocity().y});
    faceInt = WalkerSupport::Face(transform(), faceRight);
}

void EnemyController::Raycasts() {
    WalkerSupport::FootRays(transform(), raycastsLenght, leftDown, rightDown, leftDownHit, rightDownHit);
    touchFloor = WalkerSupport::BothOnFloor(leftDownHit, rightDownHit);
}

void EnemyController::BlockEdgeDetecting() {
    // A timed lock rather than a routine: walkers turn at edges all the time, and a routine's
    // frame would be made on the heap for each turn.
    blockEdgeCheck = true;
    edgeCheckFreeAt = engine::Time::timeAsDouble() + kEdgeLock;
}

void EnemyController::Check(const std::string& TYPE) {
    // Several reports before the next move still make a single turn, since they set the same flag.
    if (TYPE == "WALL" || TYPE == "FLOOR") touchWall = true;
}

void EnemyController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // One landing touches the box and the circle in the same step: only the first counts.
    if (stomped) return;
    PlayerController* p = playerController.get();
    if (!p || !collision.gameObject || !collision.gameObject->CompareTag("MPlayer") || p->gameOver) return;
    if (StompRule::IsStomp(gameObject(), *collision.gameObject, StompRule::kWalkerLimit)) {
        Stomped();
    } else {
        p->Death();
        p->gameOver = true;
    }
}

void EnemyController::Stomped() {
    stomped = true;
    // With this tag other walkers' checkers no longer turn at the defeated enemy.
    gameObject().SetTag("EnemyDied");
    // As triggers the colliders no longer block anything, the floor included, so gravity goes to 0
    // as well to keep the body from being pulled down.
    if (circleColl) circleColl->isTrigger = true;
    if (boxColl) boxColl->isTrigger = true;
    if (rigid) rigid->gravityScale = 0;
    if (anim) anim->SetTrigger("Die");
    // `Update` still runs until the object is removed, and its next move writes this as a
    // horizontal speed of 0.
    runSpeed = 0;
    if (PlayerController* p = playerController.get()) p->JumpFromEnemy();
    StompRule::CountDefeat();
    Invoke("Destroy", 0.5f, [this] { Destroy(); });
}

void EnemyController::Destroy() {
    engine::Destroy(&gameObject());
}

void EnemyController::Reflect(engine::TypeBuilder<EnemyController>& t) {
    t.field("faceRight", &EnemyController::faceRight)
        .field("touchWall", &EnemyController::touchWall)
        .field("touchFloor", &EnemyController::touchFloor)
        .field("setRunSpeed", &EnemyController::setRunSpeed)
        .field("raycastsLenght", &EnemyController::raycastsLenght)
        .method("Check", &EnemyController::Check)
        .method("Destroy", &EnemyController::Destroy)
        .method("Raycasts", &EnemyController::Raycasts)
        .method("MoveLeftAndRight", &EnemyController::MoveLeftAndRight)
        .method("BlockEdgeDetecting", &EnemyController::BlockEdgeDetecting);
}

}  // namespace game
