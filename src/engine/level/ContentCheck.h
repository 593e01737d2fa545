#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

/// Loads all content the way the game would and collects what fails: every scene and level of
/// the build list (content/build.json), every file in scenes/, levels/ and prefabs/. A level of
/// the build list must also carry the number its place gives it (as the game's level rules number
/// them), and the game's own scene rules (`AddSceneRule`) see every scene that builds.
class ContentCheck {
public:
    /// A check of the game's own on a scene or level that built: `file` is its path and `buildIndex`
    /// its place in the build list (-1 when it is not listed); each problem is appended as one line
    /// naming the file. The scene is not live (nothing has woken).
    using SceneRule = std::function<void(const std::string& file, int buildIndex, const Scene& scene,
                                         std::vector<std::string>& problems)>;
    /// Adds a rule that `Run` applies to every scene and level that builds; a rule of the same name is
    /// replaced, so adding the game's rules twice checks them once. Main thread, before `Run`.
    static void AddSceneRule(std::string name, SceneRule rule);
    /// Forgets every rule added (tests).
    static void ClearSceneRules();

    /// One message per failing file, in a stable order; empty when everything loads. Builds each
    /// scene into a scene that never goes live (nothing wakes) and drops it. Main thread, with an
    /// `Engine` alive and every component type registered (engine and game).
    static std::vector<std::string> Run();
    /// The files `Run` loads, as full paths: the build list's entries first, then the folders'.
    static std::vector<std::string> SceneFiles(std::vector<std::string>& errors);
};

}  // namespace engine
