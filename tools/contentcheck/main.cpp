// Loads every scene, level and prefab of the content folder as the game would and prints each
// problem, one line per failing file, then checks the world map's flags and stage counters against
// the world table. Exit status 0 when everything loads and the map is sound, 1 otherwise.
#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/EngineModules.h"
#include "engine/core/ContentLocator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/level/ContentCheck.h"
#include "game/ContentRules.h"
#include "game/Registration.h"

int main(int argc, char** argv) {
    CLI::App app{"Checks that every scene, level and prefab of the game loads."};
    std::string content;
    app.add_option("--content", content, "content folder (default: the one found beside the program)")
        ->check(CLI::ExistingDirectory);
    CLI11_PARSE(app, argc, argv);
    if (!content.empty()) {
        engine::Resources::SetContentRoot(content);
    } else if (engine::Resources::ContentRoot().empty()) {
        std::printf("contentcheck: %s; pass --content DIR\n",
                    engine::ContentLocator::ForThisProgram().error.c_str());
        return 1;
    }
    engine::Log::SetConsoleEnabled(false);

    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    engine::RegisterEngineComponents(registry);
    game::RegisterComponents(registry);
    game::AddContentRules();
    engine::Engine engine;

    std::vector<std::string> errors = engine::ContentCheck::Run();
    // The world map: its flags and counters against the world table.
    for (const std::string& e : errors) std::printf("%s\n", e.c_str());
    std::vector<std::string> ignored;
    size_t files = engine::ContentCheck::SceneFiles(ignored).size();
    if (errors.empty())
        std::printf("contentcheck: %zu scene and level files and every prefab load\n", files);
    else
        std::printf("contentcheck: %zu problem(s)\n", errors.size());
    return errors.empty() ? 0 : 1;
}
