/*
 * Shows or hides one world's sign as the selected level enters and leaves its range. Start
 * subscribes ChangeNumber to the marker's event; from then on a selection either shows the sign
 * with its number or begins a delayed hide. Showing and hiding clear each other's trigger, and
 * showing cancels a pending hide, so quick moves between worlds end in the state of the last
 * selection.
 */
#include "game/menu/StageCounter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/SpriteRenderer.h"
#include "game/menu/PlayerLvlSelectController.h"
#include "game/menu/ScrollRectScript.h"

namespace game {

void StageCounter::Awake() {
    if (engine::GameObject* g = numberSpriteGO.get()) spriteRen = g->GetComponent<engine::SpriteRenderer>();
    plLvlSelController = engine::FindObjectOfType<PlayerLvlSelectController>();
    if (!plLvlSelController) plLvlSelController = PlayerLvlSelectController::Instance();
    scrollRectScript = engine::FindObjectOfType<ScrollRectScript>();
    anim = GetComponent<engine::Animator>();
}

void StageCounter::Start() {
    PlayerLvlSelectController* marker = plLvlSelController.get();
    if (!marker) return;
    // Subscribed before the range check below, so a sign whose world does not hold the current
    // level still hears of later selections.
    marker->selectLevelEvent.Subscribe(this, [this] { ChangeNumber(); });
    const int selected = marker->selectedLvl;
    if (selected < visibilityMin || selected > visibilityMax) return;
    ScrollRectScript* scroller = scrollRectScript.get();
    if (!scroller || worldNumber < 0 || worldNumber >= static_cast<int>(scroller->snapPositions.size()))
        return;
    // Reached when the selected level lies in this sign's range, so the map opens at the world
    // where the marker stands.
    const engine::Vec2 p = scroller->snapPositions[static_cast<size_t>(worldNumber)];
    scroller->transform().SetPosition({p.x, p.y, 0});
}

void StageCounter::ChangeNumber() {
    const PlayerLvlSelectController* marker = plLvlSelController.get();
    if (!marker) return;
    const int selected = marker->selectedLvl;
    if (selected < visibilityMin || selected > visibilityMax) {
        visible = false;
        OnInvisible();
        return;
    }
    visible = true;
    OnVisible();
    // Counted from 0, while the sprite list is indexed by the number shown. For a world of levels
    // 6 to 11, level 8 gives 8 - 6 = 2 and entry 3. If the list is too short, the old sprite
    // stays.
    levelNumber = selected - visibilityMin;
    const size_t entry = static_cast<size_t>(levelNumber + 1);
    if (engine::SpriteRenderer* r = spriteRen.get(); r && entry < numberSprites.size())
        r->sprite = numberSprites[entry];
}

void StageCounter::OnVisible() {
    // A sign shown again before its pending hide ran must stay: the hide belonged to the last visit.
    CancelInvoke("HideGO");
    gameObject().SetActive(true);
    if (engine::Animator* a = anim.get()) {
        a->ResetTrigger("Hide");  // set while the sign was off, it would hide it again at once
        a->SetTrigger("Show");
    }
}

void StageCounter::OnInvisible() {
    if (engine::Animator* a = anim.get()) {
        a->ResetTrigger("Show");
        a->SetTrigger("Hide");
    }
    // Switching the object off at once would cut the animation short. OnVisible cancels this call
    // by its name.
    Invoke("HideGO", kHideDelay, [this] { HideGO(); });
}

void StageCounter::HideGO() {
    gameObject().SetActive(false);
}

void StageCounter::Reflect(engine::TypeBuilder<StageCounter>& t) {
    t.field("numberSpriteGO", &StageCounter::numberSpriteGO)
        .field("numberSprites", &StageCounter::numberSprites)
        .field("worldNumber", &StageCounter::worldNumber)
        .field("visibilityMin", &StageCounter::visibilityMin)
        .field("visibilityMax", &StageCounter::visibilityMax)
        .method("ChangeNumber", &StageCounter::ChangeNumber)
        .method("HideGO", &StageCounter::HideGO);
}

}  // namespace game
