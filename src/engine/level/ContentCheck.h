#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Scene;

/// Loads all content the way the game would and collects what fails: every scene and level of
/// the build list (content/build.json), every file in scenes/, levels/ and prefabs/. A level of
/// the build list must also carry the number its place gives it (level n at build index n + 1).
class ContentCheck {
public:
    /// One message per failing file, in a stable order; empty when everything loads. Builds each
    /// scene into a scene that never goes live (nothing wakes) and drops it. Main thread, with an
    /// `Engine` alive and every component type registered (engine and game).
    static std::vector<std::string> Run();
    /// The files `Run` loads, as full paths: the build list's entries first, then the folders'.
    static std::vector<std::string> SceneFiles(std::vector<std::string>& errors);

    /// A check of the game's own rules on a scene that built: appends one message per problem.
    /// `file` is the scene's path, for the messages. The scene is not live (nothing has woken).
    using SceneRule =
        std::function<void(const Scene& scene, const std::string& file, std::vector<std::string>& problems)>;
    /// Adds a rule that `Run` applies to every scene and level that builds. Main thread, before `Run`.
    static void AddSceneRule(SceneRule rule);
    /// Forgets every rule added (tests).
    static void ClearSceneRules();
};

}  // namespace engine
