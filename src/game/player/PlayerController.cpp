/*
 * Drives the rabbit's run, jumps, wall slides, death and return to a checkpoint. FixedUpdate casts
 * the probes and leaves the findings in groundState; Update reads them, turns the rabbit, sets its
 * velocity and feeds the animator. While playerStop is set the rabbit waits for a start tap;
 * pausing, a tutorial, death and the return to a checkpoint all set it. Touching an obstacle leads
 * to StartDeath, whose routine changes body, tag and colliders over time, and
 * MovePlayerToCheckpoint undoes those changes. Jump dust comes from pools filled in Start.
 */
#include "game/player/PlayerController.h"

#include <cmath>
#include <iterator>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/Button.h"  // EventSystem.h needs the complete Button
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ScreenShake.h"
#include "game/hud/UI.h"
#include "game/level/KeyController.h"
#include "game/level/SpringController.h"
#include "game/player/Spawn.h"
#include "game/services/SavingScript.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {

// Set at the start tap, which also replaces the zero that PausePlayer leaves behind.
constexpr float kRunGravityScale = 80.0f;
// Copies made of each dust template, and so the most of one kind that can show at the same time.
constexpr int kDustCopies = 5;

/// One kind of jump dust: the type `SpawnParticle` is asked for, the designer field that holds its
/// template (named as content sets it), and where it shows relative to the rabbit. Its pool is the
/// rabbit's `dustPools` entry of the same index.
struct DustKind {
    std::string_view type;
    const char* templateField;
    // A pointer to member lets one table entry serve both Reflect, which registers the field, and
    // AddToLists, which reads the template from it.
    engine::Ref<engine::GameObject> PlayerController::*prefab;
    engine::Vec2 offset;
};
using P = PlayerController;
// An entry's place here is its index in dustPools, so the table's size must equal kDustKindCount.
// The L kinds are used while the rabbit faces right: jumpL at x - 16 therefore shows behind it,
// and jumpR mirrors this for the other direction.
constexpr DustKind kDustKinds[] = {
    {"jumpL", "jump_dustParticleL_template", &P::jump_dustParticleL_template, {-16.0f, -1.5f}},
    {"jumpR", "jump_dustParticleR_template", &P::jump_dustParticleR_template, {16.0f, -1.5f}},
    {"dJumpL", "doubleJump_dustParticleL_template", &P::doubleJump_dustParticleL_template, {-9.5f, -13.5f}},
    {"dJumpR", "doubleJump_dustParticleR_template", &P::doubleJump_dustParticleR_template, {9.5f, -13.5f}},
    {"wJumpL", "wallJump_dustParticleL_template", &P::wallJump_dustParticleL_template, {2.5f, -16.0f}},
    {"wJumpR", "wallJump_dustParticleR_template", &P::wallJump_dustParticleR_template, {-2.5f, -16.0f}},
    {"eJump", "enemyJump_dustParticleTemplate", &P::enemyJump_dustParticleTemplate, {1.0f, -4.5f}},
};

// Gives -1 for an unknown type; callers must check for it before using the result as an index.
int DustKindOf(std::string_view type) {
    for (int k = 0; k < static_cast<int>(std::size(kDustKinds)); ++k)
        if (kDustKinds[k].type == type) return k;
    return -1;
}

bool Tapped() {
    return engine::Input::GetMouseButtonDown(0);
}

SoundManager* Sound() {
    return SoundManager::Instance();
}

}  // namespace

void PlayerController::Awake() {
    rigid = GetComponent<engine::Rigidbody2D>();
    anim = GetComponent<engine::Animator>();
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
    ren = spriteRenderer;
    boxColl = GetComponent<engine::BoxCollider2D>();
    ui = engine::FindObjectOfType<UI>();
    camMov = engine::FindObjectOfType<CameraMovement>();
    savingScript = engine::FindObjectOfType<SavingScript>();

    // Adding a dust kind without raising the number of pools stops the build here instead of
    // indexing past the pools at run time.
    static_assert(std::size(kDustKinds) == kDustKindCount);
    for (auto& pool : dustPools) {
        pool.clear();
        pool.reserve(kDustCopies);
    }

    groundState = GroundState(&gameObject());

    checkpoint_1 = engine::FindWithTag("Checkpoint_1");
    checkpoint_2 = engine::FindWithTag("Checkpoint_2");
    checkpoint_3 = engine::FindWithTag("Checkpoint_3");
}

void PlayerController::Start() {
    AddToLists();
    playerStop = true;
    runSpeed = setRunSpeed;
    // Kinematic until the start tap, so gravity does not pull the rabbit down while it waits.
    if (rigid) rigid->isKinematic = true;
    if (dust_runParticle) dust_runParticle->Stop();
    particleEmit = false;
}

void PlayerController::FixedUpdate() {
    // Goes first because it announces the area in which the probes below are cast. isFrontWall
    // reads ceilingTouch before isCeiling renews it, so it works with the ceiling found in the
    // previous step; swapping the two would change which walls turn the rabbit.
    groundState.PrepareProbes();
    groundState.isGround();
    groundState.isBackWall();
    groundState.isFrontWall();
    groundState.isCeiling();
}

void PlayerController::Update() {
    // 1. Turn at a wall. The new facing reaches the velocity next frame (faceInt is set below).
    if (groundState.frontWallTouch) {
        // After the turn the wall just met is behind the rabbit, and lifting the block lets a
        // slide start on it.
        blockBackRaycast = false;
        faceRight = !faceRight;
    }

    // 2. Slide down a wall behind the rabbit.
    if (groundState.backWallTouch && !groundState.groundTouch && !blockBackRaycast && !gameOver) {
        // Stops the sideways push of step 3 while the body sinks at a steady speed. With
        // slideSpeed 30 and pauseInt 1 the vertical speed is -30; during a pause pauseInt is 0 and
        // the rabbit hangs still.
        runSpeed = 0;
        if (rigid) {
            engine::Vec2 v = rigid->velocity();
            rigid->SetVelocity({v.x, -(slideSpeed * static_cast<float>(pauseInt))});
        }
    } else {
        runSpeed = setRunSpeed;
    }

    // 3. Run, or wait for the start tap.
    if (!playerStop) {
        if (!lvlCompleted) {
            // Both calls may see the same tap, yet just one can act on it: WallJump returns while
            // the ground is touched, and the air branch of Jump needs the wall behind to be clear.
            Jump();
            WallJump();
        }
        // Follows the jumps so that a runSpeed they restore counts in this same frame. The
        // vertical speed is read back from the body, which keeps a jump just given.
        if (rigid) {
            engine::Vec2 v = rigid->velocity();
            rigid->SetVelocity({runSpeed * static_cast<float>(groundState.faceInt), v.y});
        }
    } else if (Tapped() && !gameOver && !lvlCompleted && !gamePaused && !cutscene && !stopForSec) {
        // The start tap only starts the run; it never jumps.
        if (rigid) {
            rigid->gravityScale = kRunGravityScale;
            rigid->isKinematic = false;
        }
        playerStop = false;
        if (tapToStartText) tapToStartText->SetActive(false);
        gameStartEvent.Raise();
        if (UI* u = ui.get()) {
            u->ShowPauseButton();
            u->ShowCarrotCounter();
            if (u->keysCounterTxt) u->keysCounterTxt->text = "x" + std::to_string(u->keysCollected);
            u->ShowKeysCounter();
            // Stays 0 without a store. With 12 carrots banked and 3 collected the counter starts
            // at x15.
            int32_t banked = 0;
            if (savingScript) banked = savingScript->carrots;
            if (u->carrotCounterTxt)
                u->carrotCounterTxt->text = "x" + std::to_string(u->carrotsCollected + banked);
        }
        // Gives the wall slide its speed back after EnterPause set the factor to 0.
        pauseInt = 1;
        if (UI* u = ui.get()) u->pauseOFFEvent.Raise();
    }

    // 4.
    Animations();

    // 5. Facing.
    if (faceRight) {
        if (spriteRenderer) spriteRenderer->flipX = false;
        groundState.faceInt = 1;
    } else {
        if (spriteRenderer) spriteRenderer->flipX = true;
        groundState.faceInt = -1;
    }

    // 6. Running dust, switched only when its state changes.
    const bool emit =
        (groundState.groundTouch || groundState.backWallTouch) && !groundState.ceilingTouch && !playerStop;
    if (emit != particleEmit) {
        if (dust_runParticle) {
            if (emit)
                dust_runParticle->Play();
            else
                dust_runParticle->Stop();
        }
        particleEmit = emit;
    }
}

// doubleJump means that the air jump is spent. Ground contact clears it on every pass, tap or not;
// in the air one tap sets it, and further taps do nothing until landing, a wall slide or a bounce
// off an enemy clears it.
void PlayerController::Jump() {
    if (groundState.groundTouch) {
        doubleJump = false;
        runSpeed = setRunSpeed;
        if (Tapped() && !IsPointerOverUIObject()) {
            blockBackRaycast = false;
            if (rigid) rigid->SetVelocity({rigid->velocity().x, jumpForce});
            if (SoundManager* s = Sound()) s->PlaySingle(s->jump, s->jumpSource);
            SpawnParticle(faceRight ? "jumpL" : "jumpR");
        }
    } else if (!doubleJump && !groundState.frontWallTouch && !groundState.backWallTouch && Tapped() &&
               !IsPointerOverUIObject()) {
        blockBackRaycast = false;
        // The vertical speed is replaced, not added to, so the air jump rises equally well from a
        // fast fall.
        if (rigid) rigid->SetVelocity({rigid->velocity().x, jumpForce});
        if (SoundManager* s = Sound()) s->PlaySingle(s->doubleJump, s->jumpSource);
        doubleJump = true;
        SpawnParticle(faceRight ? "dJumpL" : "dJumpR");
    }
}

void PlayerController::WallJump() {
    if (!groundState.backWallTouch || groundState.groundTouch || groundState.ceilingTouch) return;
    // Reaching the wall is enough to give the air jump back, even if the rabbit then drops off
    // without a wall jump.
    doubleJump = false;
    if (Tapped() && !IsPointerOverUIObject()) {
        // The rabbit turned when it met the wall, so it leaves the wall in its facing direction;
        // the block keeps the wall it leaves from starting a new slide.
        blockBackRaycast = true;
        // Step 2 of Update set this to 0 for the slide. Restored here, it carries the rabbit off
        // the wall in the same frame.
        runSpeed = setRunSpeed;
        if (rigid) rigid->SetVelocity({rigid->velocity().x, jumpForce});
        if (SoundManager* s = Sound()) s->PlaySingle(s->jump, s->jumpSource);
        SpawnParticle(faceRight ? "wJumpL" : "wJumpR");
    }
}

// A bounce at half the jump speed: with jumpForce 200 the rabbit rises at 100. The air jump is
// available again afterwards.
void PlayerController::JumpFromEnemy() {
    doubleJump = false;
    blockBackRaycast = false;
    runSpeed = setRunSpeed;
    if (rigid) rigid->SetVelocity({rigid->velocity().x, jumpForce * 0.5f});
    if (SoundManager* s = Sound()) s->PlaySingle(s->kill_enemy, s->otherSource);
    SpawnParticle("eJump");
}

void PlayerController::JumpFromSpring() {
    // Set, not cleared: a spring's throw cannot be followed by an air jump until something else
    // clears the flag. The throw is 2.5 times a jump, so jumpForce 200 gives 500. The sound is
    // left to the trigger handler, unlike in JumpFromEnemy, which plays its own.
    doubleJump = true;
    blockBackRaycast = false;
    runSpeed = setRunSpeed;
    if (rigid) rigid->SetVelocity({rigid->velocity().x, jumpForce * 2.5f});
    SpawnParticle("eJump");
}

void PlayerController::Animations() {
    engine::Animator* a = anim.get();
    if (!a) return;
    engine::Vec2 v = rigid ? rigid->velocity() : engine::Vec2{};
    a->SetFloat("ySpeed", v.y);
    // Passed without its sign, so running left and running right give the animator the same value;
    // the direction is shown by flipX.
    a->SetFloat("xSpeed", std::abs(v.x));
    a->SetBool("touchFloor", groundState.groundTouch);
    a->SetBool("touchWall", groundState.frontWallTouch);
    a->SetBool("wallSlide", groundState.backWallTouch);
    a->SetInteger("doubleJump", jumpNum);
}

bool PlayerController::IsPointerOverUIObject() {
    return engine::EventSystem::IsPointerOverGameObject();
}

// Fills the pools with up to 5 copies of each of the 7 kinds, 35 objects in all. A template that
// is not set is skipped; its pool stays empty and that effect simply does not show.
void PlayerController::AddToLists() {
    for (int pass = 0; pass < kDustCopies; ++pass) {
        for (int k = 0; k < kDustKindCount; ++k) {
            engine::GameObject* prefab = (this->*kDustKinds[k].prefab).get();
            if (!prefab) continue;
            engine::GameObject* copy = SpawnCopy(*prefab, {0, 0, 0});
            if (!copy) continue;
            dustPools[static_cast<size_t>(k)].push_back(copy);
            // Inactive means free: SpawnParticle takes the first inactive copy it meets.
            copy->SetActive(false);
        }
    }
}

// Null for an unknown type. Otherwise the pointer leads into this rabbit's own pools and must not
// be kept longer than the rabbit exists.
const std::vector<engine::Ref<engine::GameObject>>* PlayerController::DustPool(std::string_view type) const {
    const int k = DustKindOf(type);
    return k < 0 ? nullptr : &dustPools[static_cast<size_t>(k)];
}

void PlayerController::SpawnParticle(std::string_view type) {
    const int k = type.empty() ? -1 : DustKindOf(type);
    if (k < 0) return;
    const auto& pool = dustPools[static_cast<size_t>(k)];
    const engine::Vec2 offset = kDustKinds[k].offset;
    // All copies still showing: this effect is skipped rather than created during play.
    for (size_t i = 0; i < pool.size() && i < static_cast<size_t>(kDustCopies); ++i) {
        engine::GameObject* copy = pool[i].get();
        if (!copy || copy->activeSelf()) continue;
        engine::Vec3 p = transform().position();
        // Placed before it is switched on, so the effect does not begin at the spot of its last
        // use.
        copy->transform().SetPosition({p.x + offset.x, p.y + offset.y, 0});
        copy->SetActive(true);
        return;
    }
}

// --- Hazards, death and checkpoint return ---

void PlayerController::OnTriggerEnter2D(engine::Collider2D& other) {
    // Past the portal the rabbit only runs out its last two seconds behind the end panel: nothing
    // it touches then counts, and nothing harms it.
    if (lvlCompleted) return;
    engine::GameObject& obj = other.gameObject();
    if (obj.CompareTag("Obstacle") && !gameOver) StartDeath(DeathCause::HazardOverlap);
    if (obj.CompareTag("Portal") && !gameOver) {
        if (SoundManager* s = Sound()) {
            s->PlaySingle(s->end_level, s->other2Source);
            s->StopMusic();
        }
        // The handler leaves lvlCompleted alone; that flag is set by CompleteLevel.
        portalCollisionEvent.Raise();
    }
    if (obj.CompareTag("Key") && !gameOver) {
        if (SoundManager* s = Sound()) s->PlaySingle(s->collect_key, s->keySource);
        if (auto* key = obj.GetComponent<KeyController>()) key->KeyCollected();
    }
    // A spring throws the rabbit when it comes from above: with the spring at height 10 the rabbit
    // must be at 12 or higher. A wall sensed behind it also prevents the throw.
    if (obj.CompareTag("Spring") && !gameOver &&
        transform().position().y >= obj.transform().position().y + 2.0f && !groundState.backWallTouch) {
        if (SoundManager* s = Sound()) s->PlaySingle(s->spring_jump, s->otherSource);
        JumpFromSpring();
        if (auto* spring = obj.GetComponent<SpringController>()) spring->StartAnim();
    }
}

// Solid obstacles arrive here and overlapping ones in the trigger handler. The different cause
// selects the audio source on which the hit is played.
void PlayerController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.gameObject && collision.gameObject->CompareTag("Obstacle") && !gameOver && !lvlCompleted)
        StartDeath(DeathCause::HazardContact);
}

void PlayerController::Death() {
    StartDeath(DeathCause::Enemy);
}

void PlayerController::StartDeath(DeathCause cause) {
    if (gameOver || lvlCompleted) return;
    if (SoundManager* s = Sound())
        s->PlaySingle(s->obstacle, cause == DeathCause::HazardOverlap ? s->other2Source : s->otherSource);
    // The sequence's first step, `deathEvent` included, runs inside this call, before the rabbit is
    // marked dead.
    StartCoroutine("DeathSequence", DeathSequence());
    if (cause != DeathCause::Enemy) gameOver = true;
}

// As triggers the shapes no longer block, which lets the dead rabbit fall through the floor;
// MovePlayerToCheckpoint makes them solid again. The loop is there to reach all circle colliders,
// however many the rabbit carries.
void PlayerController::SetCollidersTrigger(bool trigger) {
    if (boxColl) boxColl->isTrigger = trigger;
    for (auto& c : gameObject().components())
        if (auto* circle = dynamic_cast<engine::CircleCollider2D*>(c.get())) circle->isTrigger = trigger;
}

// Runs in three parts. At once the rabbit is frozen and the death announced; after 0.3 s it leaps
// with its colliders turned to triggers; 1.0 s later, at 1.3 s, the body becomes kinematic again.
// The game-over panel is due at 2.0 s, so the fall is over before it appears.
engine::Routine PlayerController::DeathSequence() {
    if (SoundManager* s = Sound()) s->StopMusic();
    if (ren) ren->sortingLayerName = "DeadPlayer";
    // Code that looks for the tag "MPlayer" no longer matches the dead rabbit;
    // MovePlayerToCheckpoint puts that tag back.
    gameObject().SetTag("DeadPlayer");
    playerStop = true;
    if (dust_runParticle) dust_runParticle->Stop();
    particleEmit = false;
    if (rigid) {
        rigid->SetVelocity({0, 0});
        rigid->isKinematic = true;
    }
    if (deathAnim) SpawnCopy(*deathAnim, transform().position());
    if (UI* u = ui.get()) u->Invoke("ShowGameOverPanel", 2.0f, [u] { u->ShowGameOverPanel(); });
    ScreenShake::Shake(0.2f, 4.0f);
    if (anim) {
        // An unused "Alive" trigger from an earlier return could otherwise compete with "Death".
        anim->ResetTrigger("Alive");
        anim->SetTrigger("Death");
        anim->SetBool("Dead", true);
    }
    deathEvent.Raise();
    co_await engine::WaitForSeconds(0.3f);

    // The rabbit leaps and then falls through the level.
    if (SoundManager* s = Sound()) s->PlaySingle(s->death, s->other2Source);
    if (rigid) {
        // A kinematic body does not answer to forces, so this must precede the impulse.
        rigid->isKinematic = false;
        rigid->AddForce({0, 260.0f}, engine::ForceMode2D::Impulse);
    }
    SetCollidersTrigger(true);
    if (camMov) camMov->dropCamera = true;
    co_await engine::WaitForSeconds(1.0f);

    if (rigid) rigid->isKinematic = true;
}

engine::Routine PlayerController::StopforSecTime() {
    co_await engine::WaitForSeconds(1.0f);
    stopForSec = false;
}

void PlayerController::MovePlayerToCheckpoint() {
    // Update refuses the start tap while this is set, so a tap in the first second after the
    // return does not send the rabbit running.
    stopForSec = true;
    StartCoroutine("StopforSecTime", StopforSecTime());

    if (rigid) rigid->isKinematic = false;
    gameOver = false;
    if (anim) {
        anim->SetBool("Dead", false);
        anim->ResetTrigger("Alive");
        anim->SetTrigger("Alive");
    }

    playerStop = true;
    SetCollidersTrigger(false);
    if (camMov) camMov->dropCamera = false;

    if (ren) ren->sortingLayerName = "Chicken";
    gameObject().SetTag("MPlayer");
    if (tapToStartText) tapToStartText->SetActive(true);

    // Side 1 faces right, other values left. The sprite and faceInt follow in step 5 of the next
    // Update.
    faceRight = (checkPointSide == 1);

    // The gravity scale is left as the last start tap set it: the rabbit falls onto the
    // checkpoint's ground and waits there for the start tap.
    engine::GameObject* target = nullptr;
    // With a number outside 1 to 3, or no object found under that tag, target stays null and the
    // rabbit is not moved.
    if (activeCheckpoint == 1) target = checkpoint_1.get();
    if (activeCheckpoint == 2) target = checkpoint_2.get();
    if (activeCheckpoint == 3) target = checkpoint_3.get();
    if (target) transform().SetPosition(target->transform().position());
}

// Each window opens once. Its flag is set even if no window object is assigned, so a repeated call
// with that number returns without stopping the rabbit.
void PlayerController::TutorialStop(int tutorialNumber) {
    if (tutorialNumber == 1 && !tutorial1Opened) {
        if (tutorialWindow1) tutorialWindow1->SetActive(true);
        tutorial1Opened = true;
    } else if (tutorialNumber == 2 && !tutorial2Opened) {
        if (tutorialWindow2) tutorialWindow2->SetActive(true);
        tutorial2Opened = true;
    } else {
        return;
    }
    playerStop = true;
    PausePlayer();
    // Blocks the start tap until CloseTutorial clears it, so taps meant for the window do not
    // start the run.
    cutscene = true;
    if (UI* u = ui.get()) {
        u->HidePauseButton();
        u->HideKeysCounter();
        u->HideCarrotCounter();
    }
}

void PlayerController::PausePlayer() {
    if (!rigid) return;
    rigid->SetVelocity({0, 0});
    // Without gravity the body hangs where it stopped, even in mid-air, until the next start tap
    // sets the scale again.
    rigid->gravityScale = 0;
}

void PlayerController::StopMovement() {
    playerStop = true;
}

void PlayerController::EnterPause() {
    PausePlayer();
    playerStop = true;
    // Update goes on running during a pause and would write a downward speed for a sliding rabbit
    // in each frame; the factor 0 turns that into no movement.
    pauseInt = 0;
    gamePaused = true;
}

// Lifts the pause but leaves playerStop set, so the run goes on at the next start tap and not at
// once.
void PlayerController::LeavePause() {
    gamePaused = false;
    if (tapToStartText) tapToStartText->SetActive(true);
    if (anim) anim->SetTrigger("Idle");
}

// From here on jumps and hazards are ignored, while Update keeps the rabbit running as long as
// playerStop is clear.
void PlayerController::CompleteLevel() {
    lvlCompleted = true;
}

void PlayerController::CloseTutorial() {
    cutscene = false;
    if (tapToStartText) tapToStartText->SetActive(true);
}

void PlayerController::Reflect(engine::TypeBuilder<PlayerController>& t) {
    t.field("faceRight", &PlayerController::faceRight)
        .field("setRunSpeed", &PlayerController::setRunSpeed)
        .field("jumpForce", &PlayerController::jumpForce)
        .field("slideSpeed", &PlayerController::slideSpeed);
    // Registered from the table, so the template of a new dust kind needs no line of its own here.
    for (const DustKind& k : kDustKinds) t.field(k.templateField, k.prefab);
    t.field("tapToStartText", &PlayerController::tapToStartText)
        .field("deathAnim", &PlayerController::deathAnim)
        .field("tutorialWindow1", &PlayerController::tutorialWindow1)
        .field("tutorialWindow2", &PlayerController::tutorialWindow2)
        .field("dust_runParticle", &PlayerController::dust_runParticle)
        .field("activeCheckpoint", &PlayerController::activeCheckpoint)
        .field("checkPointSide", &PlayerController::checkPointSide)
        .method("JumpFromEnemy", &PlayerController::JumpFromEnemy)
        .method("JumpFromSpring", &PlayerController::JumpFromSpring)
        .method("Death", &PlayerController::Death)
        .method("MovePlayerToCheckpoint", &PlayerController::MovePlayerToCheckpoint)
        .method("TutorialStop", &PlayerController::TutorialStop)
        .method("PausePlayer", &PlayerController::PausePlayer)
        .method("StopMovement", &PlayerController::StopMovement);
}

}  // namespace game
