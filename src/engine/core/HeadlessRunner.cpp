/*
 * Runs a scene for a fixed number of frames with no window and reports the outcome as an exit code
 * and message. Options are checked and types registered before the engine exists, because the
 * scene load needs both the content root and the types. Each early failure leaves through one
 * helper.
 */
#include "engine/core/HeadlessRunner.h"

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"

namespace engine {

HeadlessResult RunHeadless(const HeadlessOptions& options) {
    namespace fs = std::filesystem;
    HeadlessResult result;
    // Returns a copy of the shared result, so framesRun keeps whatever was counted before the
    // failure.
    auto fail = [&](std::string message) {
        result.exitCode = 2;
        result.error = std::move(message);
        return result;
    };
    if (options.frames < 0) return fail("--frames must not be negative");
    if (!options.contentDir.empty()) Resources::SetContentRoot(options.contentDir);
    if (!options.dataDir.empty()) {
        std::error_code ec;
        fs::create_directories(options.dataDir, ec);
        if (ec || !fs::is_directory(options.dataDir, ec))
            return fail(options.dataDir + ": cannot create the data folder");
    }

    TypeRegistry& registry = TypeRegistry::Global();
    if (options.registerTypes) options.registerTypes(registry);

    // The error-code forms: a path the system refuses (too long) is as missing as an absent file,
    // and the reader names it.
    std::string file = options.scenePath;
    std::error_code ec;
    // The path as given wins over the content folder. If neither exists, it stays unchanged for
    // the loader to report.
    if (!fs::exists(file, ec) && fs::exists(Resources::ContentPath(file), ec))
        file = Resources::ContentPath(file);

    Engine engine;
    engine.GetSystem<SceneManager>();
    SceneManager::SetDeterministicLoads(true);
    std::string error;
    std::unique_ptr<Scene> scene = SceneLoader::LoadScene(file, SceneManager::BuildIndexOf(file), error);
    if (!scene) return fail(error);
    engine.QueueActiveScene(std::move(scene));

    constexpr float kFrame = 1.0f / 60.0f;
    for (int i = 0; i < options.frames; ++i) {
        engine.RunFrame(kFrame);
        ++result.framesRun;
    }
    // Checked only after the loop, so a failed load during the run does not stop it: with 60
    // frames the result has framesRun 60 and exit code 2.
    if (SceneManager::failedLoads() > 0) return fail(SceneManager::lastError());
    return result;
}

}  // namespace engine
