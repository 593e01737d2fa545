#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/player/GroundState.h"

namespace engine {
class Animator;
class BoxCollider2D;
class ParticleSystem;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class CameraMovement;
class SavingScript;
class UI;

/// The running rabbit: senses ground and walls every physics step, runs in its facing direction,
/// turns at walls, slides down walls, jumps on taps (ground jump, one air jump, wall jump), dies on
/// hazards and comes back at the active checkpoint. Halted until a start tap at level start and
/// after every interruption.
class PlayerController final : public engine::Behaviour {
public:
    /// The rabbit's parameterless event type.
    using CollisionDelegate = engine::Event<>;
    /// The sensing record of the rabbit (its own file, owned by the rabbit).
    using GroundState = game::GroundState;

    CollisionDelegate portalCollisionEvent;
    CollisionDelegate carrotCollisionEvent;
    CollisionDelegate gameStartEvent;
    CollisionDelegate deathEvent;
    GroundState groundState;
    bool faceRight = true;
    float setRunSpeed = 0;
    float jumpForce = 0;
    float slideSpeed = 0;

private:
    float runSpeed = 0;
    int32_t jumpNum = 0;
    bool stopForSec = false;

public:
    bool doubleJump = false;
    bool blockBackRaycast = false;
    bool playerStop = false;
    bool gameOver = false;
    bool gamePaused = false;
    bool lvlCompleted = false;
    bool cutscene = false;
    bool particleEmit = false;
    engine::Ref<engine::Rigidbody2D> rigid;
    engine::Ref<engine::Animator> anim;

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<UI> ui;

public:
    engine::Ref<engine::GameObject> jump_dustParticleL_template;
    engine::Ref<engine::GameObject> jump_dustParticleR_template;
    engine::Ref<engine::GameObject> doubleJump_dustParticleL_template;
    engine::Ref<engine::GameObject> doubleJump_dustParticleR_template;
    engine::Ref<engine::GameObject> wallJump_dustParticleL_template;
    engine::Ref<engine::GameObject> wallJump_dustParticleR_template;
    engine::Ref<engine::GameObject> enemyJump_dustParticleTemplate;
    engine::Ref<engine::GameObject> tapToStartText;
    engine::Ref<engine::GameObject> deathAnim;
    engine::Ref<engine::GameObject> tutorialWindow1;
    engine::Ref<engine::GameObject> tutorialWindow2;

private:
    std::vector<engine::Ref<engine::GameObject>> jump_dustParticleL;
    std::vector<engine::Ref<engine::GameObject>> jump_dustParticleR;
    std::vector<engine::Ref<engine::GameObject>> doubleJump_dustParticleL;
    std::vector<engine::Ref<engine::GameObject>> doubleJump_dustParticleR;
    std::vector<engine::Ref<engine::GameObject>> wallJump_dustParticleL;
    std::vector<engine::Ref<engine::GameObject>> wallJump_dustParticleR;
    std::vector<engine::Ref<engine::GameObject>> enemyJump_dustParticle;

public:
    engine::Ref<engine::ParticleSystem> dust_runParticle;
    int32_t activeCheckpoint = 0;
    int32_t checkPointSide = 1;
    int32_t pauseInt = 1;

private:
    engine::Ref<engine::GameObject> checkpoint_1;
    engine::Ref<engine::GameObject> checkpoint_2;
    engine::Ref<engine::GameObject> checkpoint_3;
    engine::Ref<engine::BoxCollider2D> boxColl;
    engine::Ref<CameraMovement> camMov;
    engine::Ref<engine::SpriteRenderer> ren;
    engine::Ref<SavingScript> savingScript;
    bool tutorial1Opened = false;
    bool tutorial2Opened = false;

public:
    /// Bounce off a stomped enemy: half the jump speed, the air jump restored.
    void JumpFromEnemy();
    /// Spring launch: two and a half times the jump speed, no air jump afterwards.
    void JumpFromSpring();
    /// Starts the death sequence unless the rabbit is already dead; callers set `gameOver` after.
    void Death();
    /// Back to life at the active checkpoint, halted; the start tap is refused for 1 second.
    void MovePlayerToCheckpoint();
    /// Shows tutorial window 1 or 2 once per level load and freezes the rabbit.
    void TutorialStop(int tutorialNumber);
    /// Zero velocity and zero gravity.
    void PausePlayer();
    /// Stops driving the rabbit (a moving body keeps moving).
    void StopMovement();

    /// The dust pool of a dust type string ("jumpL" … "eJump"), or null for an unknown type.
    /// Diagnostics and tests; the pool is filled when the scene starts.
    const std::vector<engine::Ref<engine::GameObject>>* DustPool(std::string_view type) const;
    /// True for the second after a return to a checkpoint (the start tap is refused).
    bool stopForSecActive() const { return stopForSec; }

    static void Reflect(engine::TypeBuilder<PlayerController>& t);

private:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void Jump();
    void WallJump();
    void Animations();
    bool IsPointerOverUIObject();
    void AddToLists();
    void SpawnParticle(std::string_view type);
    engine::Routine DeathSequence();
    engine::Routine StopforSecTime();

    void SetCollidersTrigger(bool trigger);
    std::vector<engine::Ref<engine::GameObject>>* PoolOf(std::string_view type);
};

}  // namespace game
