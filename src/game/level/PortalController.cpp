/*
 * Runs the end of a level. Start subscribes LvLCompleted to the player's portal event and
 * OnDisable drops that subscription. LvLCompleted closes the portal, completes the level on the
 * player, marks and saves progress, schedules the panel and the halt, then reports an achievement
 * for certain levels. A collaborator that Awake did not find just has its step skipped.
 */
#include "game/level/PortalController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Reflection.h"
#include "game/hud/UI.h"
#include "game/player/PlayerController.h"
#include "game/services/AchivementsManager.h"
#include "game/services/GPGContainer.h"
#include "game/services/SavingScript.h"

namespace game {

void PortalController::Awake() {
    anim = GetComponent<engine::Animator>();
    playerController = engine::FindObjectOfType<PlayerController>();
    savingScript = engine::FindObjectOfType<SavingScript>();
    ui = engine::FindObjectOfType<UI>();
}

void PortalController::Start() {
    // Subscribed only here: a portal disabled and enabled again stays unsubscribed.
    if (PlayerController* p = playerController.get())
        p->portalCollisionEvent.Subscribe(this, [this] { LvLCompleted(); });
}

void PortalController::OnDisable() {
    if (PlayerController* p = playerController.get()) p->portalCollisionEvent.Unsubscribe(this);
}

void PortalController::LvLCompleted() {
    if (anim) anim->SetTrigger("Close");
    PlayerController* p = playerController.get();
    if (p) p->CompleteLevel();
    if (SavingScript* s = savingScript.get()) {
        // The range check guards only the write: with a number outside the list nothing is marked,
        // yet Save still runs.
        if (sceneNumber >= 0 && sceneNumber < static_cast<int32_t>(s->levelsState.size()))
            s->levelsState[static_cast<size_t>(sceneNumber)] = 1;
        s->Save();
    }
    // The delayed calls are queued on the UI and the player, the same objects whose raw pointers
    // the lambdas capture, not on the portal.
    if (UI* u = ui.get()) u->Invoke("ShowEndLevelPanel", 1.0f, [u] { u->ShowEndLevelPanel(); });
    if (p) p->Invoke("StopMovement", 2.0f, [p] { p->StopMovement(); });

    const char* id = nullptr;
    switch (sceneNumber) {
        case 1:
            id = GPGContainer::achievement_first_stage;
            break;
        // By the table in LevelRules::WorldOf, 11, 22, 32 and 43 are the last levels of worlds 2,
        // 4, 6 and 8; 11 and 32 share one id.
        case 11:
        case 32:
            id = GPGContainer::achievement_red_alert_2;
            break;
        case 22:
            id = GPGContainer::achievement_frozen_fish;
            break;
        case 43:
            id = GPGContainer::achievement_angry_dog;
            break;
        default:
            break;
    }
    if (id)
        if (AchivementsManager* a = AchivementsManager::instance.get()) a->ReportAchievement(id);
}

void PortalController::Reflect(engine::TypeBuilder<PortalController>& t) {
    t.field("sceneNumber", &PortalController::sceneNumber);
}

}  // namespace game
