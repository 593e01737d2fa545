/*
 * Opens and closes a tutorial panel, with one flag that lets each showing close only once.
 * SignExit sets the flag, gives up the key focus, starts the closing animation and releases the
 * rabbit at once, while the object itself stays active until the delayed SignSetUnactive.
 */
#include "game/level/TutorialSign.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/ui/FocusScope.h"
#include "game/player/PlayerController.h"
#include "game/services/SoundManager.h"

namespace game {

void TutorialSign::Awake() {
    playerController = engine::FindObjectOfType<PlayerController>();
    anim = GetComponent<engine::Animator>();
}

void TutorialSign::OnEnable() {
    // Undoes what the last SignExit left behind. Without this a sign shown a second time would
    // ignore its close and have no key focus.
    closing_ = false;
    if (auto* focus = GetComponent<engine::FocusScope>()) focus->SetEnabled(true);
}

void TutorialSign::OnMouseUp() {
    SignExit();
}

void TutorialSign::SignSetActive() {
    gameObject().SetActive(true);
}

void TutorialSign::SignExit() {
    // A second call during the fade would replay the sound and call CloseTutorial again.
    if (closing_) return;
    closing_ = true;
    // A closing window is no panel for the keys any more: the next key taps the game, as the next
    // touch does while the window fades.
    if (auto* focus = GetComponent<engine::FocusScope>()) focus->SetEnabled(false);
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
