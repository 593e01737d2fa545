#include "game/services/LoadingSceneController.h"

#include <string>

#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "game/services/SavingScript.h"
#include "game/services/ZoomingCircleController.h"

namespace game {

engine::Ref<LoadingSceneController> LoadingSceneController::instance;

LoadingSceneController* LoadingSceneController::Instance() {
    return instance.get();
}

void LoadingSceneController::Awake() {
    instance = this;
    if (engine::GameObject* screen = loadingScreen.get())
        zoomingCircleController = screen->GetComponentInChildren<ZoomingCircleController>(true);
}

void LoadingSceneController::Start() {
    savingScript = SavingScript::Instance();
    const bool fromMap = savingScript && savingScript->startMenuFromMap;
    if (openOnStart || fromMap) {
        if (engine::GameObject* screen = loadingScreen.get()) screen->SetActive(true);
        if (ZoomingCircleController* circle = zoomingCircleController.get()) circle->Open();
    }
}

void LoadingSceneController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void LoadingSceneController::ShowLoadingScreen() {
    if (engine::GameObject* screen = loadingScreen.get()) screen->SetActive(true);
    if (ZoomingCircleController* circle = zoomingCircleController.get()) circle->Close();
}

void LoadingSceneController::StartLoading(int sceneNumber) {
    StartCoroutine("LoadLevel", LoadLevel(sceneNumber));
}

engine::Routine LoadingSceneController::LoadLevel(int level) {
    // Content hands us scene numbers; one that names no scene, or a second request while the
    // circle is already closing, must not leave the player behind a closed circle or swap twice.
    if (loading_) {
        engine::Log::Warning("LoadLevel " + std::to_string(level) +
                             " refused: a scene load is already under way");
        co_return;
    }
    const int buildIndex = level + 1;
    if (level < 0 || buildIndex >= engine::SceneManager::sceneCountInBuildSettings()) {
        engine::Log::Warning("LoadLevel " + std::to_string(level) + " refused: no scene at build index " +
                             std::to_string(buildIndex));
        co_return;
    }
    loading_ = true;
    ShowLoadingScreen();
    co_await engine::WaitForSeconds(kCloseTime);
    async = engine::SceneManager::LoadSceneAsync(buildIndex);
    if (!async) {
        Reopen();
        co_return;
    }
    co_await engine::WaitFor(async);
    // On success the new scene has replaced this one, ending this controller with it. A scene
    // file that failed to load (already logged by the scene manager) leaves us in this scene:
    // open the circle again rather than leave the player in front of a closed screen.
    if (async->failed()) Reopen();
}

void LoadingSceneController::Reopen() {
    loading_ = false;
    if (ZoomingCircleController* circle = zoomingCircleController.get()) circle->Open();
}

void LoadingSceneController::Reflect(engine::TypeBuilder<LoadingSceneController>& t) {
    t.field("loadingScreen", &LoadingSceneController::loadingScreen)
        .field("openOnStart", &LoadingSceneController::openOnStart)
        .method("StartLoading", &LoadingSceneController::StartLoading)
        .method("LoadLevel", &LoadingSceneController::StartLoading)
        .method("ShowLoadingScreen", &LoadingSceneController::ShowLoadingScreen);
}

}  // namespace game
