#pragma once
#include <string>
#include <vector>

namespace engine {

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
};

}  // namespace engine
