/*
 * Turns the marker's trigger contacts into a level selection. Entering a tagged flag moves the
 * highlight there, stores the level and then raises the event, while a static reference lets other
 * menu code find the marker.
 */
#include "game/menu/PlayerLvlSelectController.h"

#include "engine/core/FieldTraits.h"
#include "engine/physics/Collider2D.h"
#include "game/menu/SelectLevel.h"

namespace game {

engine::Ref<PlayerLvlSelectController> PlayerLvlSelectController::instance;

PlayerLvlSelectController* PlayerLvlSelectController::Instance() {
    return instance.get();
}

void PlayerLvlSelectController::Awake() {
    instance = this;
}

void PlayerLvlSelectController::OnDestroy() {
    // A newer marker may have taken over the reference in its Awake, and destroying the older one
    // must not clear it.
    if (instance.get() == this) instance.reset();
}

void PlayerLvlSelectController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.CompareTag("lvlWaypoint")) return;
    engine::GameObject& flag = other.gameObject();
    // Content promises a flag behind every "lvlWaypoint"; a bare one selects nothing.
    const SelectLevel* level = flag.GetComponent<SelectLevel>();
    if (!level) return;
    if (engine::GameObject* highlight = activeLvl.get()) {
        highlight->transform().SetPosition(flag.transform().position());
        highlight->SetActive(true);
    }
    // Set before the event is raised, because handlers such as MapBestTime::ShowSelected read
    // selectedLvl.
    selectedLvl = level->levelNumber;
    selectLevelEvent.Raise();
}

void PlayerLvlSelectController::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.CompareTag("lvlWaypoint")) return;
    // Leaving a flag keeps selectedLvl and raises nothing, so listeners go on showing the last
    // level until the next flag.
    if (engine::GameObject* highlight = activeLvl.get()) highlight->SetActive(false);
}

void PlayerLvlSelectController::Reflect(engine::TypeBuilder<PlayerLvlSelectController>& t) {
    t.field("activeLvl", &PlayerLvlSelectController::activeLvl);
}

}  // namespace game
