/*
 * Drives a boss that fires from a prefilled pool and ends in a scene built from timed calls. Start
 * fills the pool before launching the coroutine, which then alternates wind-up, shot and rest
 * while spawnFishes holds. Pause events stop and restart that coroutine, with pausedFiring
 * recording that a resume is due. Cutscene stops it too, turns the camera to the boss, sets the
 * player's cutscene flag, and queues the steps that end with GetCamera undoing both.
 */
#include "game/bosses/Boss2Controller.h"

#include "engine/anim/Animator.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/bosses/CutsceneSupport.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ScreenShake.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/player/Spawn.h"
#include "game/services/SoundManager.h"

namespace game {

void Boss2Controller::Awake() {
    anim = GetComponent<engine::Animator>();
    rigid = GetComponent<engine::Rigidbody2D>();
    if (engine::GameObject* box = bossTxtBox.get()) txtBoxAnim = box->GetComponent<engine::Animator>();
    playerController = engine::FindObjectOfType<PlayerController>();
    ui = engine::FindObjectOfType<UI>();
    mCamera = CutsceneSupport::MainCamera();
    if (engine::Camera* c = mCamera.get()) cameraMovement = c->gameObject().GetComponent<CameraMovement>();
    fishesList.clear();
    fishesList.reserve(kPoolSize);
}

void Boss2Controller::Start() {
    AddToList();
    StartCoroutine("SpawnRainbow", SpawnRainbow());
    if (UI* u = ui.get()) {
        u->pauseONEvent.Subscribe(this, [this] { PauseON(); });
        u->pauseOFFEvent.Subscribe(this, [this] { PauseOFF(); });
    }
}

void Boss2Controller::AddToList() {
    engine::GameObject* t = fish_template.get();
    if (!t) return;
    for (int i = 0; i < kPoolSize; ++i) {
        engine::GameObject* copy = SpawnCopy(*t, {0, 0, 0});
        // A failed copy is skipped, so the pool may hold fewer than 20; without a template it
        // stays empty and shots do nothing.
        if (!copy) continue;
        fishesList.push_back(copy);
        copy->SetActive(false);
    }
}

// Without a pause the shots leave about 1 s, 3 s and 5 s after the start: each needs a second of
// wind-up and is followed by a second of rest.
engine::Routine Boss2Controller::SpawnRainbow() {
    // One routine frame for the whole rhythm: the loop lives inside it, so firing allocates nothing.
    while (spawnFishes) {
        if (engine::Animator* a = anim.get()) a->SetBool("Shot", true);
        co_await engine::WaitForSeconds(1.0f);
        // StopSpawn can clear the flag during the wind-up; without this second test one more
        // projectile would still leave.
        if (!spawnFishes) co_return;
        InstantiateFish();
        if (engine::Animator* a = anim.get()) a->SetBool("Shot", false);
        co_await engine::WaitForSeconds(1.0f);
    }
}

void Boss2Controller::InstantiateFish() {
    for (const engine::Ref<engine::GameObject>& ref : fishesList) {
        engine::GameObject* fish = ref.get();
        // An inactive fish counts as free, so a projectile returns to the pool simply by being
        // deactivated. One already marked for destruction is passed over.
        if (!fish || fish->destroyRequested() || fish->activeInHierarchy()) continue;
        const engine::Vec3 p = transform().position();
        // A boss at (100, 40) releases the fish at (99, 39.5), with z forced to 0. Placing it
        // before activation keeps it from appearing at its old position.
        fish->transform().SetPosition({p.x - 1.0f, p.y - 0.5f, 0});
        fish->SetActive(true);
        return;
    }
}

void Boss2Controller::StopSpawn() {
    spawnFishes = false;
}

void Boss2Controller::PauseON() {
    StopCoroutine("SpawnRainbow");
    // Stopping the coroutine is not enough: PauseOFF returns early while this flag is true.
    spawnFishes = false;
    pausedFiring = true;
}

void Boss2Controller::PauseOFF() {
    // Every start tap raises the resume, a continue's too: only what a pause stopped starts again,
    // so the level's StopSpawn holds until the pause panel has been open.
    if (spawnFishes || !pausedFiring) return;
    pausedFiring = false;
    spawnFishes = true;
    // A fresh coroutine begins with a full wind-up, so the first shot after a resume comes a
    // second later.
    StartCoroutine("SpawnRainbow", SpawnRainbow());
}

void Boss2Controller::Cutscene() {
    PlayerController* p = playerController.get();
    if (p) p->cutscene = true;
    if (CameraMovement* c = cameraMovement.get()) c->target = &gameObject();
    StopCoroutine("SpawnRainbow");
    CutsceneSupport::HaltRabbit(p);
    if (p)
        if (engine::Animator* a = p->anim.get()) {
            a->ResetTrigger("Idle");
            a->SetTrigger("Idle");
        }
    if (engine::Animator* a = anim.get()) a->SetTrigger("Death");
    // The delays count from this call, not from one another: the speech box shows at 0.3 s and is
    // told to hide at 1.3 s, while shake and blast sound fall together at 2.5 s.
    Invoke("ShowTextBox", 0.3f, [this] { ShowTextBox(); });
    Invoke("DropCamera", 1.3f, [this] { DropCamera(); });
    Invoke("ShowDust", 1.4f, [this] { ShowDust(); });
    Invoke("ShakeCamera", 2.5f, [this] { ShakeCamera(); });
    Invoke("ExplosionSound", 2.5f, [this] { ExplosionSound(); });
    Invoke("GetCamera", 3.7f, [this] { GetCamera(); });
}

void Boss2Controller::ShowTextBox() {
    if (engine::GameObject* box = bossTxtBox.get()) box->SetActive(true);
}

void Boss2Controller::DropCamera() {
    if (engine::Rigidbody2D* r = rigid.get()) {
        // A kinematic body ignores forces and gravity, so it has to become dynamic before it can
        // fall.
        r->isKinematic = false;
        r->AddForce({0, 0}, engine::ForceMode2D::Impulse);
    }
    if (CameraMovement* c = cameraMovement.get()) c->dropCamera = true;
    if (engine::Animator* a = txtBoxAnim.get()) a->SetTrigger("Hide");
}

void Boss2Controller::ShowDust() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->swoosh, s->cutsceneSource);
    if (engine::GameObject* d = dust.get()) d->SetActive(true);
}

void Boss2Controller::ShakeCamera() {
    ScreenShake::Shake(0.7f, 4.0f);
}

void Boss2Controller::ExplosionSound() {
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->explosion, s->cutsceneSource);
}

void Boss2Controller::GetCamera() {
    PlayerController* p = playerController.get();
    // Without a player the camera keeps its target, yet dropCamera is still cleared.
    if (CameraMovement* c = cameraMovement.get()) {
        if (p) c->target = &p->gameObject();
        c->dropCamera = false;
    }
    if (p) p->cutscene = false;
}

void Boss2Controller::Reflect(engine::TypeBuilder<Boss2Controller>& t) {
    // Scene and prefab files refer to these members by the quoted names, so a changed string must
    // be changed there too.
    t.field("fish_template", &Boss2Controller::fish_template)
        .field("bossTxtBox", &Boss2Controller::bossTxtBox)
        .field("dust", &Boss2Controller::dust)
        .field("spawnFishes", &Boss2Controller::spawnFishes)
        .method("Cutscene", &Boss2Controller::Cutscene)
        .method("StopSpawn", &Boss2Controller::StopSpawn)
        .method("PauseON", &Boss2Controller::PauseON)
        .method("PauseOFF", &Boss2Controller::PauseOFF)
        .method("InstantiateFish", &Boss2Controller::InstantiateFish)
        .method("ShowTextBox", &Boss2Controller::ShowTextBox)
        .method("DropCamera", &Boss2Controller::DropCamera)
        .method("ShowDust", &Boss2Controller::ShowDust)
        .method("ShakeCamera", &Boss2Controller::ShakeCamera)
        .method("ExplosionSound", &Boss2Controller::ExplosionSound)
        .method("GetCamera", &Boss2Controller::GetCamera);
}

}  // namespace game
