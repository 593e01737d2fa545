#pragma once
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace game {

/// What a level designer can get wrong with enemies, found in a built scene: a saw whose
/// `leftBorder` is not below its `rightBorder` (or without a blade), a walker or barrel without its
/// checker, a checker without an owner of its kind, a spawner without a barrel template, a spike
/// enemy without a rhythm.
class EnemyContentRules final {
public:
    /// Appends one line per problem, "<file>: <object path>: <problem>". The scene need not be live
    /// (nothing has to have woken).
    static void Check(const engine::Scene& scene, const std::string& file,
                      std::vector<std::string>& problems);
};

}  // namespace game
