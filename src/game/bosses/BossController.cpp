/*
 * Drives a pursuer whose state is the `run` flag. `Awake` finds its partners and ties the flag to
 * the player's start and death events; `Update` reads it each frame, chasing while it is set and
 * braking otherwise. Touching a "BossStop" collider clears the flag and, by a delayed call, frees
 * the camera and shows the text box. The continue event moves the pursuer but leaves `run` alone.
 */
#include "game/bosses/BossController.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/camera/CameraMovement.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"

namespace game {

void BossController::Awake() {
    rigid = GetComponent<engine::Rigidbody2D>();
    if (engine::GameObject* p = player.get()) {
        playerRigid = p->GetComponent<engine::Rigidbody2D>();
        playerController = p->GetComponent<PlayerController>();
    }
    cameraMovement = engine::FindObjectOfType<CameraMovement>();
    ui = engine::FindObjectOfType<UI>();
    if (PlayerController* pc = playerController.get()) {
        pc->gameStartEvent.Subscribe(this, [this] { StartRun(); });
        pc->deathEvent.Subscribe(this, [this] { StopRun(); });
    }
    if (UI* u = ui.get()) u->continueEvent.Subscribe(this, [this] { PlaceBehindPlayer(); });
}

void BossController::Update() {
    engine::Rigidbody2D* body = rigid.get();
    if (!body) return;
    const float dt = engine::Time::deltaTime();
    if (!run) {
        const engine::Vec2 v = body->velocity();
        // Takes off a share of the speed each frame: at 0.02 s it is 6 percent, so 90 becomes
        // 84.6. The clamp makes a frame longer than a third of a second stop it rather than
        // reverse it.
        body->SetVelocity(v + (engine::Vec2{0, 0} - v) * engine::Mathf::Clamp01(3.0f * dt));
        return;
    }
    const PlayerController* pc = playerController.get();
    const engine::Rigidbody2D* prb = playerRigid.get();
    const engine::GameObject* p = player.get();
    if (!pc || !prb || !p) return;
    const float rabbitSpeed = prb->velocity().x;
    body->SetVelocity({rabbitSpeed > 0 ? rabbitSpeed : runSpeed * static_cast<float>(pc->pauseInt), 0});
    const float x = p->transform().position().x - kBehind;
    const engine::Vec3 pos = transform().position();
    // Closes the gap by the frame's share, on top of the velocity: 40 units off at 0.02 s moves it
    // 0.8. `playerStop` suspends this pull.
    if (pos.x != x && !pc->playerStop)
        transform().SetPosition({pos.x + (x - pos.x) * engine::Mathf::Clamp01(dt), pos.y, 0});
}

void BossController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag("BossStop")) return;
    run = false;
    Invoke("TextBoxSetActive", 0.5f, [this] { TextBoxSetActive(); });
}

void BossController::StartRun() {
    run = true;
}

void BossController::StopRun() {
    run = false;
}

void BossController::TextBoxSetActive() {
    if (CameraMovement* c = cameraMovement.get()) c->dropCamera = true;
    if (engine::GameObject* box = textBox.get()) box->SetActive(true);
}

void BossController::PlaceBehindPlayer() {
    const engine::GameObject* p = player.get();
    if (!p) return;
    const float x = p->transform().position().x - kBehind;
    const engine::Vec3 pos = transform().position();
    // Moves it only backwards. With the rabbit at 300 the mark is 220: a pursuer at 260 is set to
    // 220, one at 150 stays and `Update` closes the gap while running.
    if (pos.x > x) transform().SetPosition({x, pos.y, pos.z});
}

void BossController::Reflect(engine::TypeBuilder<BossController>& t) {
    t.field("runSpeed", &BossController::runSpeed)
        .field("run", &BossController::run)
        .field("player", &BossController::player)
        .field("textBox", &BossController::textBox)
        .method("StartRun", &BossController::StartRun)
        .method("StopRun", &BossController::StopRun)
        .method("TextBoxSetActive", &BossController::TextBoxSetActive);
}

}  // namespace game
