#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Prefab;
class Scene;
class Transform;
struct SceneData;

/// Reads scene and prefab files (JSON, see content/README.md) and builds objects from them.
///
/// A load has two halves. `ReadScene` reads and checks the file into a `SceneData` — JSON syntax,
/// keys, component types, field names and the shape of every value — and touches no object or
/// asset, so it may run on any thread. `BuildScene` (main thread) creates the objects in a scene
/// that is not live yet, loads assets and prefabs, and resolves references. Every failure is one
/// line, "<file>: <JSON path or line/column>: <problem>", and leaves nothing behind.
class SceneLoader {
public:
    /// Reads and checks a scene file. Null, with `error` set, on failure. Any thread.
    static std::unique_ptr<SceneData> ReadScene(const std::string& file, std::string& error);
    /// Same, from text already in memory; `file` names it in messages.
    static std::unique_ptr<SceneData> ReadSceneText(std::string_view text, const std::string& file,
                                                    std::string& error);
    /// Reads and checks a prefab file (a single object). Any thread.
    static std::unique_ptr<SceneData> ReadPrefab(const std::string& file, std::string& error);

    /// Builds the objects of `data` into a new scene that is not live: nothing wakes until the
    /// engine activates it. Null, with `error` set, on failure. Main thread.
    static std::unique_ptr<Scene> BuildScene(const SceneData& data, int buildIndex, std::string& error);
    /// `ReadScene` then `BuildScene`. Main thread.
    static std::unique_ptr<Scene> LoadScene(const std::string& file, int buildIndex, std::string& error);

    /// Builds a copy of `prefab` into `scene` under `parent` (null: a root). The copy's root is
    /// left switched off so that nothing wakes before every field and reference is set;
    /// `rootActive` receives the state the prefab asks for. On failure returns null with `error`
    /// set; objects already created are handed back in `partial` (the root) for the caller to
    /// destroy. Main thread.
    static GameObject* BuildPrefab(const Prefab& prefab, Scene& scene, Transform* parent, bool& rootActive,
                                   GameObject*& partial, std::string& error);
};

}  // namespace engine
