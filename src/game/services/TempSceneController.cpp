/*
 * Schedules a single delayed load of scene 1 from Start; Reflect registers nothing, its body being
 * empty.
 */
#include "game/services/TempSceneController.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"

namespace game {

void TempSceneController::Start() {
    Invoke("LoadMenu", kBootDelay, [] { engine::SceneManager::LoadScene(1); });
}

void TempSceneController::Reflect(engine::TypeBuilder<TempSceneController>&) {}

}  // namespace game
