/*
 * Runs a spike rhythm in a routine and settles the player's touches while the spikes are down. The
 * routine and the collision handler share `deadly`, which tells the handler whether to act. A
 * stomp stops the routine, retags the enemy and removes it half a second later; another touch with
 * the spikes down kills the player.
 */
#include "game/enemies/Enemy3Controller.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/physics/Collision2D.h"
#include "game/enemies/StompRule.h"
#include "game/player/PlayerController.h"

namespace game {

void Enemy3Controller::Awake() {
    anim = GetComponent<engine::Animator>();
    playerController = engine::FindObjectOfType<PlayerController>();
}

void Enemy3Controller::Start() {
    StartCoroutine("Spikes", Spikes());
}

engine::Routine Enemy3Controller::Spikes() {
    // This wait is the first down phase: with `spikesTimer` 2 the spikes are up from second 2 to 4
    // and down from 4 to 6.
    co_await engine::WaitForSeconds(spikesTimer);
    while (true) {
        if (anim) anim->SetTrigger("SpikesUp");
        // Tag and flag change together: other objects' checkers read the tag, this enemy's
        // collision handler reads the flag.
        gameObject().SetTag("Obstacle");
        deadly = true;
        co_await engine::WaitForSeconds(spikesTimer);
        if (anim) anim->SetTrigger("SpikesDown");
        gameObject().SetTag("Untagged");
        deadly = false;
        co_await engine::WaitForSeconds(spikesTimer);
    }
}

void Enemy3Controller::OnCollisionEnter2D(const engine::Collision2D& collision) {
    // Its colliders stay solid for the half second after a stomp: a second touch in that time is
    // neither a second defeat nor a death on a dead enemy.
    if (stomped) return;
    PlayerController* p = playerController.get();
    if (!p || !collision.gameObject || !collision.gameObject->CompareTag("MPlayer") || deadly || p->gameOver)
        return;
    if (StompRule::IsStomp(gameObject(), *collision.gameObject, StompRule::kSpikeEnemyLimit)) {
        stomped = true;
        if (playerCheckerL) playerCheckerL->SetActive(false);
        if (playerCheckerR) playerCheckerR->SetActive(false);
        // The rhythm must end here, or its next phase within the half second would overwrite the
        // tag "EnemyDied" set below.
        StopCoroutine("Spikes");
        if (anim) anim->SetTrigger("Die");
        gameObject().SetTag("EnemyDied");
        p->JumpFromEnemy();
        StompRule::CountDefeat();
        Invoke("Destroy", 0.5f, [this] { Destroy(); });
    } else {
        // `gameOver` is set after the call and makes later touches return early.
        p->Death();
        p->gameOver = true;
    }
}

void Enemy3Controller::Destroy() {
    engine::Destroy(&gameObject());
}

void Enemy3Controller::Reflect(engine::TypeBuilder<Enemy3Controller>& t) {
    t.field("spikesTimer", &Enemy3Controller::spikesTimer)
        .field("playerCheckerL", &Enemy3Controller::playerCheckerL)
        .field("playerCheckerR", &Enemy3Controller::playerCheckerR)
        .method("Destroy", &Enemy3Controller::Destroy);
}

}  // namespace game
