#pragma once
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

namespace engine {

struct SceneData;

/// Scenes by build index. The build list is content/build.json, read on first use:
/// `{"scenes": ["scenes/boot.json", "scenes/menu.json", ...]}` — index 0 the boot scene, 1 the menu,
/// level n at n + 1. An entry whose file is missing or broken fails when it is loaded, not before.
/// An optional `"sortingLayers": ["Background", ...]` defines the sprite draw order (first drawn
/// first) when the list is read.
///
/// The engine system of this class keeps the list and the background loads; the static functions
/// act on the current engine. The front end creates the system at start-up
/// (`Engine::GetSystem<SceneManager>()`), so no load request creates it while the engine walks
/// its systems. Main thread only.
class SceneManager final : public EngineSystem {
public:
    SystemOrder order() const override { return SystemOrder::Scenes; }
    SceneManager() = default;
    ~SceneManager() override;

    /// Number of entries in the build list.
    static int sceneCountInBuildSettings();
    /// The scene the game runs in now.
    static Scene& GetActiveScene();

    /// Reads and builds build-list scene `buildIndex` now and makes it the active scene at the end
    /// of this frame (at once when no frame is running); the old scene is unloaded then. An index
    /// outside the list, or a file that fails to load, is logged and changes nothing. Returns
    /// whether the scene was queued. A background load under way goes on; of two scenes queued in
    /// one frame the later one wins.
    static bool LoadScene(int buildIndex);
    /// The same by scene name (the file name without folder and ".json") or build-list path.
    static bool LoadScene(std::string_view name);

    /// Loads build-list scene `buildIndex` in the background: the file is read and checked on a
    /// worker thread; at the end of the first frame after that (`EndOfFrame`) the main thread
    /// builds the objects, completes the operation and queues the scene, which becomes active in
    /// that same `EndFrame`. So `isDone` turns true in the frame at whose end the new scene becomes
    /// active, and a routine awaiting the operation resumes in the following frame, the new scene's
    /// first. Loads complete in the order they were asked for, one per frame. A failed load logs its
    /// message, leaves the active scene as it is and ends the operation with `failed()`. An index
    /// outside the list is logged and gives null.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

    /// Makes every background load finish at the end of the frame in which it was asked for (the
    /// frame waits for the worker), so runs are frame-for-frame reproducible: headless runs, the
    /// level bot and tests use it. Off by default.
    static void SetDeterministicLoads(bool on);

    /// The file of build-list entry `buildIndex` (full path), or empty when there is none.
    static std::string ScenePath(int buildIndex);
    /// The build index whose entry is `file` (compared as paths), or -1.
    static int BuildIndexOf(const std::string& file);
    /// The message of the latest failed or refused load (empty when none) and their count.
    static const std::string& lastError();
    static int failedLoads();

    void EndOfFrame() override;

private:
    struct ReadResult {
        std::unique_ptr<SceneData> data;
        std::string error;
    };
    struct PendingLoad {
        int buildIndex;
        std::shared_ptr<AsyncOperation> op;
        std::future<ReadResult> result;
    };

    static SceneManager& Instance();
    const std::vector<std::string>& List();
    int IndexByName(std::string_view name);
    bool CheckIndex(int buildIndex, const char* what);
    void Failed(std::string message);

    bool listRead_ = false;
    std::vector<std::string> list_;  // content-relative paths
    std::deque<PendingLoad> pending_;
    bool deterministic_ = false;
    std::string lastError_;
    int failedLoads_ = 0;
};

}  // namespace engine
