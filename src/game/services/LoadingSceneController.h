#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class SavingScript;
class ZoomingCircleController;

/// Loads scenes by scene number (build index = number + 1) behind the loading screen's circle:
/// the circle closes, 0.6 s later the scene loads in the background and replaces this one.
/// One per menu or level scene; the one created last is `Instance`.
class LoadingSceneController final : public engine::Behaviour {
public:
    /// Seconds between the circle starting to close and the background load starting.
    static constexpr float kCloseTime = 0.6f;

    /// The controller of the current scene, or null when none lives.
    static LoadingSceneController* Instance();

    engine::Ref<engine::GameObject> loadingScreen;  ///< full-screen cover with a ZoomingCircleController
    bool openOnStart = false;                       ///< start under the closed circle and open it

    /// Starts the routine `LoadLevel` with `sceneNumber` (0 menu, n level n).
    void StartLoading(int sceneNumber);
    /// The loading routine; run it with `StartCoroutine("LoadLevel", LoadLevel(n))` or through
    /// `StartLoading`. A scene number without a scene in the build list, or a request while a load
    /// is under way, is refused with a log line and leaves the scene as it is.
    engine::Routine LoadLevel(int level);
    /// Activates the loading screen and closes its circle.
    void ShowLoadingScreen();

    /// True from an accepted `LoadLevel` until its scene is replaced (or its load failed).
    bool loading() const { return loading_; }

    static void Reflect(engine::TypeBuilder<LoadingSceneController>& t);

private:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reopen();

    static engine::Ref<LoadingSceneController> instance;
    engine::Ref<ZoomingCircleController> zoomingCircleController;
    engine::Ref<SavingScript> savingScript;
    std::shared_ptr<engine::AsyncOperation> async;
    bool loading_ = false;
};

}  // namespace game
