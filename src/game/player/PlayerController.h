#pragma once
#include <array>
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

    // Designer settings.
    bool faceRight = true;
    float setRunSpeed = 0;
    float jumpForce = 0;
    float slideSpeed = 0;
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
    engine::Ref<engine::ParticleSystem> dust_runParticle;

    // State other components read (and enemies, bosses and checkpoints write where the game says so).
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
    int32_t activeCheckpoint = 0;
    int32_t checkPointSide = 1;
    int32_t pauseInt = 1;

    /// Bounce off a stomped enemy: half the jump speed, the air jump restored.
    void JumpFromEnemy();
    /// Spring launch: two and a half times the jump speed, no air jump afterwards.
    void JumpFromSpring();
    /// Starts the death sequence unless the rabbit is already dead or past the portal; callers set
    /// `gameOver` after.
    void Death();
    /// Back to life at the active checkpoint, halted; the start tap is refused for 1 second.
    void MovePlayerToCheckpoint();
    /// Shows tutorial window 1 or 2 once per level load and freezes the rabbit.
    void TutorialStop(int tutorialNumber);
    /// Zero velocity and zero gravity.
    void PausePlayer();
    /// Stops driving the rabbit (a moving body keeps moving).
    void StopMovement();

    /// The pause panel opened: the rabbit freezes and halts, moving objects stand still
    /// (`pauseInt` 0), and the start tap is refused until `LeavePause`.
    void EnterPause();
    /// The pause panel has gone: the prompt shows and the rabbit stands idle until the start tap.
    void LeavePause();
    /// The rabbit reached the portal: it runs on, but taps no longer jump, and nothing it touches
    /// counts or harms it.
    void CompleteLevel();
    /// The player closed a tutorial window: the prompt shows and the next start tap runs on.
    void CloseTutorial();

    /// The dust pool of a dust type string ("jumpL" … "eJump"), or null for an unknown type.
    /// Diagnostics and tests; the pool is filled when the scene starts.
    const std::vector<engine::Ref<engine::GameObject>>* DustPool(std::string_view type) const;
    /// True for the second after a return to a checkpoint (the start tap is refused).
    bool stopForSecActive() const { return stopForSec; }

    static void Reflect(engine::TypeBuilder<PlayerController>& t);

private:
    /// The jump-dust kinds: ground, air and wall jumps to either side, and the bounce.
    static constexpr int kDustKindCount = 7;
    /// How the rabbit died. A hazard's trigger and its solid contact sound on different sources, and
    /// an enemy marks the rabbit dead itself right after calling `Death`.
    enum class DeathCause { HazardOverlap, HazardContact, Enemy };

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
    void StartDeath(DeathCause cause);
    engine::Routine DeathSequence();
    engine::Routine StopforSecTime();
    void SetCollidersTrigger(bool trigger);

    float runSpeed = 0;
    int32_t jumpNum = 0;
    bool stopForSec = false;
    bool tutorial1Opened = false;
    bool tutorial2Opened = false;
    engine::Ref<engine::SpriteRenderer> spriteRenderer;
    engine::Ref<engine::SpriteRenderer> ren;
    engine::Ref<engine::BoxCollider2D> boxColl;
    engine::Ref<UI> ui;
    engine::Ref<CameraMovement> camMov;
    engine::Ref<SavingScript> savingScript;
    engine::Ref<engine::GameObject> checkpoint_1;
    engine::Ref<engine::GameObject> checkpoint_2;
    engine::Ref<engine::GameObject> checkpoint_3;
    /// Five ready-made copies per dust kind, in the order of the kinds' table; filled when the scene
    /// starts so that no effect is created during play.
    std::array<std::vector<engine::Ref<engine::GameObject>>, kDustKindCount> dustPools;
};

}  // namespace game
