#include "game/enemies/barrelController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/WalkerSupport.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {
constexpr float kRollingGravityScale = 20.0f;
}  // namespace

void barrelController::Awake() {
    firstFaceRight_ = faceRight;
    rigid = GetComponent<engine::Rigidbody2D>();
    anim = GetComponent<engine::Animator>();
    circleColl = GetComponent<engine::CircleCollider2D>();
    boxColl = GetComponent<engine::BoxCollider2D>();
    playerController = engine::FindObjectOfType<PlayerController>();
    ui = engine::FindObjectOfType<UI>();
    // Subscribed while the pool is made, not at the first throw, so that a throw in play allocates
    // nothing. A barrel still in the pool that sees a pause just keeps standing still.
    if (UI* u = ui.get()) {
        u->pauseONEvent.Subscribe(this, [this] { ChangeGravityLow(); });
        u->pauseOFFEvent.Subscribe(this, [this] { ChangeGravityHigh(); });
    }
}

void barrelController::Start() {
    runSpeed = setRunSpeed;
}

void barrelController::OnDestroy() {
    if (UI* u = ui.get()) {
        u->pauseONEvent.Unsubscribe(this);
        u->pauseOFFEvent.Unsubscribe(this);
    }
}

void barrelController::Update() {
    if (touchWall) {
        touchWall = false;
        faceRight = !faceRight;
    }
    const PlayerController* p = playerController.get();
    if (engine::Rigidbody2D* r = rigid.get())
        r->SetVelocity({runSpeed * static_cast<float>(faceInt) * static_cast<float>(p ? p->pauseInt : 1),
                        r->velocity().y});
    faceInt = WalkerSupport::Face(transform(), faceRight);
    // A barrel has no edge test: it rolls off ledges. Its rays answer only a read of touchFloor,
    // and casting them for every barrel in every frame costs more than the rest of its frame.
    WalkerSupport::FootOrigins(transform(), leftDown, rightDown);
    touchFloor.Aim(leftDown, rightDown, raycastsLenght);
}

void barrelController::Check(const std::string& TYPE) {
    if (TYPE == "WALL" || TYPE == "FLOOR") {
        touchWall = true;
    } else if (TYPE == "PLAYER") {
        defeated = true;
        if (circleColl) circleColl->isTrigger = true;
        if (boxColl) boxColl->isTrigger = true;
        if (rigid) rigid->gravityScale = 0;
        if (anim) anim->SetTrigger("Die");
        gameObject().SetTag("EnemyDied");
        runSpeed = 0;
        if (PlayerController* pc = playerController.get()) pc->JumpFromEnemy();
        Invoke("Destroy", 0.5f, [this] { Destroy(); });
    }
}

void barrelController::ChangeGravityLow() {
    engine::Rigidbody2D* r = rigid.get();
    if (!r) return;
    r->gravityScale = 0;
    tempVelocityY = r->velocity().y;
    r->SetVelocity({0, 0});
    gravityLowered = true;
}

void barrelController::ChangeGravityHigh() {
    // The resume is raised by every start tap too: without a pause before it, the kept speed is
    // stale and would throw a falling barrel back up or stop it in the air.
    if (!gravityLowered) return;
    gravityLowered = false;
    engine::Rigidbody2D* r = rigid.get();
    if (!r) return;
    r->gravityScale = kRollingGravityScale;
    r->SetVelocity({r->velocity().x, tempVelocityY});
}

void barrelController::BackToPool() {
    faceRight = firstFaceRight_;
}

void barrelController::Destroy() {
    engine::Destroy(&gameObject());
}

void barrelController::Reflect(engine::TypeBuilder<barrelController>& t) {
    t.field("faceRight", &barrelController::faceRight)
        .field("touchWall", &barrelController::touchWall)
        .field("touchFloor", &barrelController::touchFloor)
        .field("setRunSpeed", &barrelController::setRunSpeed)
        .field("raycastsLenght", &barrelController::raycastsLenght)
        .method("Check", &barrelController::Check)
        .method("ChangeGravityLow", &barrelController::ChangeGravityLow)
        .method("ChangeGravityHigh", &barrelController::ChangeGravityHigh)
        .method("Destroy", &barrelController::Destroy);
}

}  // namespace game
