#include "game/level/TutorialSign.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/player/PlayerController.h"
#include "game/services/SoundManager.h"

namespace game {

void TutorialSign::Awake() {
    playerController = engine::FindObjectOfType<PlayerController>();
    anim = GetComponent<engine::Animator>();
}

void TutorialSign::OnEnable() {
    closing_ = false;
}

void TutorialSign::OnMouseUp() {
    SignExit();
}

void TutorialSign::SignSetActive() {
    gameObject().SetActive(true);
}

void TutorialSign::SignExit() {
    if (closing_) return;
    closing_ = true;
    if (SoundManager* s = SoundManager::Instance()) s->PlaySingle(s->ui_button_active, s->otherSource);
    if (anim) anim->SetTrigger("Close");
    Invoke("SignSetUnactive", 0.5f, [this] { SignSetUnactive(); });
    if (PlayerController* p = playerController.get()) p->CloseTutorial();
}

void TutorialSign::SignSetUnactive() {
    gameObject().SetActive(false);
}

void TutorialSign::Reflect(engine::TypeBuilder<TutorialSign>& t) {
    t.method("SignSetActive", &TutorialSign::SignSetActive)
        .method("SignExit", &TutorialSign::SignExit)
        .method("SignSetUnactive", &TutorialSign::SignSetUnactive);
}

}  // namespace game
