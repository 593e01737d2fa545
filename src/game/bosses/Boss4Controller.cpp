/*
 * Plays the defeat of a boss as one scripted scene. Cutscene runs once, guarded by defeated_, then
 * holds the player, silences the barrel stack, moves and widens the camera, and queues the
 * remaining steps at fixed delays. Those steps drive three animators, the smoke object, the music
 * volume and one shared sound source. GetCamera comes last and releases the camera and the player,
 * so a change to the delays has to keep it at the end.
 */
#include "game/bosses/Boss4Controller.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "game/bosses/CutsceneSupport.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/ScreenShake.h"
#include "game/enemies/BarrelsInstantiate.h"
#include "game/player/PlayerController.h"
#include "game/services/SoundManager.h"

namespace game {

namespace {
// The scene steps can call this unconditionally: with no sound manager or music source it does
// nothing.
void SetMusicVolume(float volume) {
    if (SoundManager* s = SoundManager::Instance())
        if (engine::AudioSource* music = s->musicSource.get()) music->volume = volume;
}
}  // namespace

void Boss4Controller::Awake() {
    playerController = engine::FindObjectOfType<PlayerController>();
    if (engine::GameObject* stack = barrelsStack.get()) {
        barrelsInstantiate = stack->GetComponent<BarrelsInstantiate>();
        barrelsStackAnim = stack->GetComponent<engine::Animator>();
    }
    mCamera = CutsceneSupport::MainCamera();
    if (engine::Camera* c = mCamera.get()) cameraMovement = c->gameObject().GetComponent<CameraMovement>();
    anim = GetComponent<engine::Animator>();
    if (engine::GameObject* w = wire.get()) wireAnim = w->GetComponent<engine::Animator>();
}

void Boss4Controller::Cutscene() {
    // A blown-up boss is not blown up again: a continue after a death past the plunger sends the
    // rabbit through its trigger a second time, which would hold it for another 8.7 s scene.
    if (defeated_) return;
    // Set before the scene begins, so a second call while it is still running is turned away too.
    defeated_ = true;
    PlayerController* p = playerController.get();
    if (p) p->cutscene = true;
    CutsceneSupport::HaltRabbit(p);
    CameraMovement* c = cameraMovement.get();
    if (c) c->dropCamera = true;
    // Silenced rather than merely stopped: the start tap after the scene raises the resume event,
    // which would set the stack throwing again at a defeated boss's arena.
    if (BarrelsInstantiate* b = barrelsInstantiate.get()) b->Silence();
    if (c) {
        StartCoroutine("ChangeCameraPosition", c->ChangeCameraPosition(kViewpoint));
        // The zoom goes from 70 to 140 here, and GetCamera later swaps the two values to bring it
        // back. The range must be in the fields before ChangeOrthoSize is started.
        c->zoom1 = 70;
        c->zoom2 = 140;
        StartCoroutine("ChangeOrthoSize", c->ChangeOrthoSize());
    }
    if (p)
        if (engine::Animator* a = p->anim.get()) {
            a->ResetTrigger("Idle");
            a->SetTrigger("Idle");
        }
    if (engine::Animator* a = anim.get()) a->SetTrigger("Fear");
    // Delays count from this call. The fuse sounds from 1.0 s until the shake cuts it off at 2.5
    // s; the stack bursts at that moment and the boss 0.42 s later, at 2.92 s.
    Invoke("WireAnim", 1.0f, [this] { WireAnim(); });
    Invoke("DropCamera", 1.3f, [this] { DropCamera(); });
    Invoke("ShakeCamera", 2.5f, [this] { ShakeCamera(); });
    Invoke("BarrelStackAnim", 2.5f, [this] { BarrelStackAnim(); });
    Invoke("ExplosionAnim", 2.92f, [this] { ExplosionAnim(); });
    Invoke("SmokeAnim", 6.4f, [this] { SmokeAnim(); });
    Invoke("PlayGasSound", 6.5f, [this] { PlayGasSound(); });
    Invoke("ExplosionExitAnim", 6.73f, [this] { ExplosionExitAnim(); });
    // Ends the hold on the player: this is the step that clears the cutscene flag set above.
    Invoke("GetCamera", 8.7f, [this] { GetCamera(); });
}

void Boss4Controller::WireAnim() {
    if (engine::Animator* a = wireAnim.get()) a->SetTrigger("Exit");
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->fuse, s->cutsceneSource);
}

// Cutscene has already raised dropCamera at the start; the music is lowered only here, 1.3 s in.
void Boss4Controller::DropCamera() {
    if (CameraMovement* c = cameraMovement.get()) c->dropCamera = true;
    SetMusicVolume(0.4f);
}

void Boss4Controller::ShakeCamera() {
    // The fuse is cut short by the blast, whatever is left of its clip.
    if (SoundManager* s = SoundManager::Instance())
        if (engine::AudioSource* src = s->cutsceneSource.get()) src->Stop();
    ScreenShake::Shake(3.2f, 8.0f);
}

void Boss4Controller::BarrelStackAnim() {
    if (engine::Animator* a = barrelsStackAnim.get()) a->SetTrigger("Explosion");
}

void Boss4Controller::ExplosionAnim() {
    if (engine::Animator* a = anim.get()) a->SetTrigger("Explosion");
}

void Boss4Controller::SmokeAnim() {
    if (engine::GameObject* s = smoke.get()) s->SetActive(true);
}

void Boss4Controller::PlayGasSound() {
    // Uses the same source as the fuse, which ShakeCamera stopped 4 s earlier in the scene.
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->swoosh, s->cutsceneSource);
}

void Boss4Controller::ExplosionExitAnim() {
    // Follows the Explosion trigger by 3.81 s (6.73 - 2.92), so those two delays have to be moved
    // together to keep the length of the blast.
    if (engine::Animator* a = anim.get()) a->SetTrigger("ExplosionExit");
}

// Music and the player's flag are handled outside the camera check, so both recover even when
// there is no camera to restore.
void Boss4Controller::GetCamera() {
    SetMusicVolume(0.9f);
    PlayerController* p = playerController.get();
    if (CameraMovement* c = cameraMovement.get()) {
        c->zoom1 = 140;
        c->zoom2 = 70;
        StartCoroutine("ChangeOrthoSize", c->ChangeOrthoSize());
        if (p) c->target = &p->gameObject();
        c->dropCamera = false;
    }
    if (p) p->cutscene = false;
}

void Boss4Controller::Reflect(engine::TypeBuilder<Boss4Controller>& t) {
    // Scene and prefab files use these quoted names, so renaming a string means updating them too.
    t.field("wire", &Boss4Controller::wire)
        .field("barrelsStack", &Boss4Controller::barrelsStack)
        .field("smoke", &Boss4Controller::smoke)
        .method("Cutscene", &Boss4Controller::Cutscene)
        .method("WireAnim", &Boss4Controller::WireAnim)
        .method("DropCamera", &Boss4Controller::DropCamera)
        .method("ShakeCamera", &Boss4Controller::ShakeCamera)
        .method("BarrelStackAnim", &Boss4Controller::BarrelStackAnim)
        .method("ExplosionAnim", &Boss4Controller::ExplosionAnim)
        .method("SmokeAnim", &Boss4Controller::SmokeAnim)
        .method("PlayGasSound", &Boss4Controller::PlayGasSound)
        .method("ExplosionExitAnim", &Boss4Controller::ExplosionExitAnim)
        .method("GetCamera", &Boss4Controller::GetCamera);
}

}  // namespace game
