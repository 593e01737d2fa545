/*
 * Loads scenes from the build list, by index or by name, and hands them to the engine as the next
 * active scene. LoadScene reads and builds in one go; LoadSceneAsync has a worker read the file
 * and leaves the building to EndOfFrame, which takes finished reads in order of request. Either
 * way the scene is queued with the engine and not swapped in on the spot. Load failures go through
 * Failed, which logs, counts and remembers the message.
 */
#include "engine/core/SceneManager.h"

#include <chrono>
#include <filesystem>

#include "engine/core/ContentReader.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SpriteRenderer.h"

namespace engine {

SceneManager::~SceneManager() {
    // Workers only read files; wait for them so none outlives the engine.
    for (PendingLoad& p : pending_)
        if (p.result.valid()) p.result.wait();
}

SceneManager& SceneManager::Instance() {
    return Engine::Current().GetSystem<SceneManager>();
}

const std::vector<std::string>& SceneManager::List() {
    // Marked as read before the attempt, so a missing or broken build list is logged once and then
    // stays empty, instead of being read again on every call.
    if (listRead_) return list_;
    listRead_ = true;
    std::string file = Resources::ContentPath("build.json"), error;
    ContentReader::Json j;
    if (!ContentReader::ReadObject(file, "the build list {\"scenes\": [...]}", j, error)) {
        Log::Error(error);
        return list_;
    }
    // Asks contains first because operator[] on a JSON object that can be changed would insert the
    // missing key.
    const ContentReader::Json* scenes = j.contains("scenes") ? &j["scenes"] : nullptr;
    if (!scenes || !scenes->is_array()) {
        Log::Error(ContentReader::Message(file, "/scenes", "expected a list of scene files"));
        return list_;
    }
    for (size_t i = 0; i < scenes->size(); ++i) {
        const ContentReader::Json& e = (*scenes)[i];
        if (!e.is_string() || e.get<std::string>().empty()) {
            Log::Error(ContentReader::Message(file, ContentReader::Pointer("/scenes", i),
                                              "expected a scene file path"));
            // One bad entry voids the whole list. Build indices are positions in it, so skipping
            // entry 1 would turn scene 2 into scene 1.
            list_.clear();
            return list_;
        }
        list_.push_back(e.get<std::string>());
    }
    // The draw order of the game's sorting layers is content too: "sortingLayers", first drawn first.
    if (j.contains("sortingLayers")) {
        // A fault here costs only the sorting layers: they are defined from a fully valid list or
        // not at all, and the scenes read above stay.
        const ContentReader::Json& layers = j["sortingLayers"];
        std::vector<std::string> names;
        bool ok = layers.is_array();
        for (size_t i = 0; ok && i < layers.size(); ++i) {
            ok = layers[i].is_string() && !layers[i].get<std::string>().empty();
            if (ok) names.push_back(layers[i].get<std::string>());
        }
        if (ok)
            SortingLayers::Define(names);
        else
            Log::Error(ContentReader::Message(file, "/sortingLayers", "expected a list of layer names"));
    }
    return list_;
}

// A name matches an entry as written or its file name without extension, so "Town" finds
// "scenes/Town.json". The first match in list order wins.
int SceneManager::IndexByName(std::string_view name) {
    const auto& list = List();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name || std::filesystem::path(list[i]).stem().string() == name)
            return static_cast<int>(i);
    return -1;
}

void SceneManager::Failed(std::string message) {
    Log::Error(message);
    lastError_ = std::move(message);
    ++failedLoads_;
}

// After a failed read of the build list the count is 0, so every index is refused here.
bool SceneManager::CheckIndex(int buildIndex, const char* what) {
    int count = static_cast<int>(List().size());
    if (buildIndex >= 0 && buildIndex < count) return true;
    Failed(std::string(what) + ": build index " + std::to_string(buildIndex) + " is not in the build list (" +
           std::to_string(count) + " scenes)");
    return false;
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(Instance().List().size());
}

Scene& SceneManager::GetActiveScene() {
    return Engine::Current().activeScene();
}

bool SceneManager::LoadScene(int buildIndex) {
    SceneManager& sm = Instance();
    if (!sm.CheckIndex(buildIndex, "LoadScene")) return false;
    std::string error;
    std::unique_ptr<Scene> scene = SceneLoader::LoadScene(ScenePath(buildIndex), buildIndex, error);
    if (!scene) {
        sm.Failed(error);
        return false;
    }
    // A true result means the scene is built and queued; GetActiveScene may still give the old
    // one.
    Engine::Current().QueueActiveScene(std::move(scene));
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    int index = Instance().IndexByName(name);
    if (index < 0) {
        Instance().Failed("LoadScene: no scene '" + std::string(name) + "' in the build list");
        return false;
    }
    return LoadScene(index);
}

// A bad index gives null at once. Problems with the file itself show up later, through the
// operation, when EndOfFrame takes the load.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    SceneManager& sm = Instance();
    if (!sm.CheckIndex(buildIndex, "LoadSceneAsync")) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    // Worked out before the worker starts and copied into it, since ScenePath may read the build
    // list and that is not guarded by a lock.
    std::string file = ScenePath(buildIndex);
    // The worker reads and checks the file only: no object, handle or asset is touched off the
    // main thread.
    auto result = std::async(std::launch::async, [file] {
        ReadResult r;
        r.data = SceneLoader::ReadScene(file, r.error);
        return r;
    });
    sm.pending_.push_back({buildIndex, op, std::move(result)});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    int index = Instance().IndexByName(name);
    if (index < 0) {
        Instance().Failed("LoadSceneAsync: no scene '" + std::string(name) + "' in the build list");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

// When on, EndOfFrame waits for the oldest read instead of polling it, so the frame in which a
// load finishes does not depend on how fast the file was read.
void SceneManager::SetDeterministicLoads(bool on) {
    Instance().deterministic_ = on;
}

std::string SceneManager::ScenePath(int buildIndex) {
    const auto& list = Instance().List();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return Resources::ContentPath(list[static_cast<size_t>(buildIndex)]);
}

int SceneManager::BuildIndexOf(const std::string& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Both sides are brought to canonical form, so "a/../b.json" and "b.json" compare equal. An
    // entry that cannot be resolved is passed over.
    fs::path wanted = fs::weakly_canonical(file, ec);
    if (ec) return -1;
    const auto& list = Instance().List();
    for (size_t i = 0; i < list.size(); ++i) {
        fs::path p = fs::weakly_canonical(Resources::ContentPath(list[i]), ec);
        if (!ec && p == wanted) return static_cast<int>(i);
    }
    return -1;
}

const std::string& SceneManager::lastError() {
    return Instance().lastError_;
}

int SceneManager::failedLoads() {
    return Instance().failedLoads_;
}

void SceneManager::EndOfFrame() {
    if (pending_.empty()) return;
    // At most one load is finished per call, and a slow one at the front holds back later ones
    // that are ready, which keeps completions in request order.
    PendingLoad& p = pending_.front();
    if (!deterministic_ && p.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    ReadResult r = p.result.get();
    // What is still needed is taken out first, because `p` refers to the front entry and pop_front
    // destroys it.
    std::shared_ptr<AsyncOperation> op = std::move(p.op);
    int buildIndex = p.buildIndex;
    pending_.pop_front();

    // Carries the reader's message if there is no data; otherwise BuildScene sets it on failure.
    std::string error = std::move(r.error);
    std::unique_ptr<Scene> scene;
    if (r.data) scene = SceneLoader::BuildScene(*r.data, buildIndex, error);
    if (!scene) {
        Failed(error);
        op->Fail(error);
        return;
    }
    // Done now; the scene swap follows later in this same EndFrame.
    op->Complete();
    Engine::Current().QueueActiveScene(std::move(scene));
}

}  // namespace engine
