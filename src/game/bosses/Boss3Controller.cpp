/*
 * Runs a walking boss one frame at a time. Update moves the body first, then casts the foot rays,
 * looks for the player and runs the anger timer, so what a frame discovers shapes the movement of
 * the next. Walls reported through Check and ledges found by the rays both end in the touchWall
 * flag, which the move step consumes. Once bossLocked is set and the lever is on, the anger is
 * kept topped up and the door and camera steps are queued a single time.
 */
#include "game/bosses/Boss3Controller.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/bosses/CutsceneSupport.h"
#include "game/camera/CameraMovement.h"
#include "game/enemies/WalkerSupport.h"
#include "game/level/LeverController.h"
#include "game/level/MovingPlatformController.h"
#include "game/player/PlayerController.h"

namespace game {

namespace {
constexpr float kEdgeLock = 0.3f;
// The boss is wider than a walker: its foot rays start 12 to each side, 14 below its centre.
constexpr float kFootSpread = 12.0f;
constexpr float kFootDrop = 14.0f;
}  // namespace

void Boss3Controller::Awake() {
    anim = GetComponent<engine::Animator>();
    rigid = GetComponent<engine::Rigidbody2D>();
    player = engine::FindWithTag("MPlayer");
    if (engine::GameObject* p = player.get()) playerController = p->GetComponent<PlayerController>();
    if (engine::GameObject* l = lever.get()) leverController = l->GetComponent<LeverController>();
    if (engine::GameObject* d = doors.get())
        movingPlatformController = d->GetComponent<MovingPlatformController>();
    if (engine::Camera* c = CutsceneSupport::MainCamera())
        camMov = c->gameObject().GetComponent<CameraMovement>();
}

void Boss3Controller::Start() {
    // A working copy, so that Check can stop a defeated boss by zeroing runSpeed while the
    // designer's value stays intact.
    runSpeed = setRunSpeed;
}

void Boss3Controller::Update() {
    MoveLeftAndRight();
    Raycasts();
    // A ledge seen in frame N flips faceRight in N+1 and reverses the velocity in N+2. The lock
    // covers that gap: the foot can still be over the edge, and testing again at once would turn
    // the boss back.
    if (!touchFloor && !blockEdgeCheck) {
        touchWall = true;
        BlockEdgeDetecting();
    }
    Sight();
    // The angry flag keeps the animator trigger to one per spell of anger. The frame that uses up
    // the timer does not calm the boss; the next one does, unless the timer is refilled first.
    if (angryTimer > 0) {
        angryTimer -= engine::Time::deltaTime();
        if (!angry) GetAngry();
    } else if (angry) {
        GetCalm();
    }
    LeverController* l = leverController.get();
    // While this holds, the timer returns to 3 s every frame, so the boss cannot calm down.
    if (bossLocked && l && l->leverState) {
        l->blocked = true;
        angryTimer = kAngerTime;
        // Nothing clears doorOpened, so these calls are queued once; penClosed turns true here,
        // 0.8 s before the door moves.
        if (!doorOpened) {
            doorOpened = true;
            Invoke("MovePlatform", 0.8f, [this] {
                if (MovingPlatformController* m = movingPlatformController.get()) m->MovePlatform();
            });
            Invoke("ChangeCameraToStandard", 1.6f, [this] { ChangeCameraToStandard(); });
        }
    }
}

// Update has already done its ledge test by now, so a lock freed here counts from the next frame.
// The 1e-9 absorbs rounding: a lock set at 10.0 s ends at the first frame from 10.3 s on.
void Boss3Controller::LateUpdate() {
    // The lock ends where a routine waiting 0.3 s would resume: after this frame's updates.
    if (blockEdgeCheck && engine::Time::timeAsDouble() >= edgeCheckFreeAt - 1e-9) blockEdgeCheck = false;
}

void Boss3Controller::MoveLeftAndRight() {
    if (touchWall) {
        touchWall = false;
        faceRight = !faceRight;
    }
    const PlayerController* p = playerController.get();
    // With a runSpeed of 20, an angry boss facing left gets 20 * 4 * -1 = -80, then scaled by
    // pauseInt. The vertical velocity is passed through so that falling is not disturbed.
    const float speed = angry ? runSpeed * kAngrySpeedFactor : runSpeed;
    // faceInt still holds last frame's facing: a turn reaches the velocity one frame later.
    if (engine::Rigidbody2D* r = rigid.get())
        r->SetVelocity(
            {speed * static_cast<float>(faceInt) * static_cast<float>(p ? p->pauseInt : 1), r->velocity().y});
    faceInt = WalkerSupport::Face(transform(), faceRight);
}

void Boss3Controller::Raycasts() {
    const engine::Vec2 p = transform().position().xy();
    leftDown = {p.x - kFootSpread, p.y - kFootDrop};
    rightDown = {p.x + kFootSpread, p.y - kFootDrop};
    WalkerSupport::DownRays(leftDown, rightDown, raycastsLenght, leftDownHit, rightDownHit);
    touchFloor = WalkerSupport::BothOnFloor(leftDownHit, rightDownHit);
}

void Boss3Controller::Sight() {
    const engine::GameObject* p = player.get();
    if (!p) return;
    const engine::Vec2 r = p->transform().position().xy();
    const engine::Vec2 b = transform().position().xy();
    // The bounds are strict. A boss at (100, 50) facing right sees a rabbit with x between 130 and
    // 250 and y between 34 and 66; facing left, x lies between -50 and 70.
    const bool level = r.y > b.y - kSightHeight && r.y < b.y + kSightHeight;
    const bool near = std::fabs(r.x - b.x) < kSightRange;
    const bool ahead = faceRight ? r.x > b.x + kSightAhead : r.x < b.x - kSightAhead;
    if (level && near && ahead) angryTimer = kAngerTime;
}

void Boss3Controller::BlockEdgeDetecting() {
    // A timed lock rather than a routine, as for walkers: no routine frame per edge turn.
    blockEdgeCheck = true;
    edgeCheckFreeAt = engine::Time::timeAsDouble() + kEdgeLock;
}

void Boss3Controller::GetAngry() {
    angry = true;
    if (engine::Animator* a = anim.get()) a->SetTrigger("GetAngry");
}

void Boss3Controller::GetCalm() {
    angry = false;
    if (engine::Animator* a = anim.get()) a->SetTrigger("GetCalm");
}

void Boss3Controller::ChangeCameraToStandard() {
    CameraMovement* c = camMov.get();
    if (!c) return;
    c->dropCamera = false;
    c->boss3ViewOver = true;
    // The zoom range travels through the camera's fields, so it is written before the coroutine is
    // started.
    c->zoom1 = 140;
    c->zoom2 = 75;
    StartCoroutine("ChangeOrthoSize", c->ChangeOrthoSize());
}

void Boss3Controller::Check(const std::string& TYPE) {
    if (TYPE == "WALL" || TYPE == "FLOOR") {
        // Being a flag, it turns several contacts before the next Update into a single turn.
        touchWall = true;
    } else if (TYPE == "PLAYER") {
        if (engine::Animator* a = anim.get()) a->SetTrigger("Die");
        gameObject().SetTag("EnemyDied");
        runSpeed = 0;
        if (PlayerController* p = playerController.get()) p->JumpFromEnemy();
        Invoke("Destroy", 0.5f, [this] { Destroy(); });
    }
}

void Boss3Controller::Destroy() {
    // The qualifier is needed: plain Destroy here names this member, which takes no argument.
    engine::Destroy(&gameObject());
}

void Boss3Controller::Reflect(engine::TypeBuilder<Boss3Controller>& t) {
    t.field("faceRight", &Boss3Controller::faceRight)
        .field("touchWall", &Boss3Controller::touchWall)
        .field("touchFloor", &Boss3Controller::touchFloor)
        .field("angry", &Boss3Controller::angry)
        .field("bossLocked", &Boss3Controller::bossLocked)
        .field("setRunSpeed", &Boss3Controller::setRunSpeed)
        .field("raycastsLenght", &Boss3Controller::raycastsLenght)
        .field("lever", &Boss3Controller::lever)
        .field("doors", &Boss3Controller::doors)
        .method("Check", &Boss3Controller::Check)
        .method("GetAngry", &Boss3Controller::GetAngry)
        .method("GetCalm", &Boss3Controller::GetCalm)
        .method("ChangeCameraToStandard", &Boss3Controller::ChangeCameraToStandard)
        .method("BlockEdgeDetecting", &Boss3Controller::BlockEdgeDetecting)
        .method("Raycasts", &Boss3Controller::Raycasts)
        .method("MoveLeftAndRight", &Boss3Controller::MoveLeftAndRight)
        .method("Destroy", &Boss3Controller::Destroy);
}

}  // namespace game
