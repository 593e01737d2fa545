// A libFuzzer target over every reader of content files: scenes and levels (read, built and run
// for a few frames, so the values they give reach the physics), prefabs, animator controllers,
// animation clips, sound recipes (rendered), achievement descriptions and the build list.
//
// The first byte of an input picks the kind of file (its value modulo the number of kinds, so a
// mutation may hand one kind's text to another reader); the rest is the file's text. The corpus
// is made from content/ by tools/fuzz/run-content-fuzzer, which gives each file its kind byte.
// Every reader must answer bad text with an error message: any crash, sanitizer report, hang or
// runaway allocation is a finding.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "engine/EngineModules.h"
#include "engine/anim/AnimJson.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/synth/SoundRecipe.h"
#include "engine/audio/synth/Synth.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneData.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SpriteRenderer.h"
#include "engine/platform/AchievementsService.h"
#include "game/Registration.h"

namespace {
namespace fs = std::filesystem;

enum Kind : uint8_t { SceneOrLevel, Prefab, Controller, Clip, Recipe, Achievements, BuildList, kKinds };

// A content folder of the fuzzer's own: the real content's folders linked in, and the file under
// test written beside them (prefabs and the build list are read from files).
fs::path& Root() {
    static fs::path root;
    return root;
}

void WriteFile(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
}

void SetUp() {
    engine::Log::SetConsoleEnabled(false);
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    engine::RegisterEngineComponents(registry);
    game::RegisterComponents(registry);

    const fs::path content = engine::Resources::ContentRoot();
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    // A run that crashed (the point of a fuzzer) left its folder behind: clear those whose process
    // is gone.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("quickhop-fuzz-", 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + 14, nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
    Root() = base / ("quickhop-fuzz-" + std::to_string(getpid()));
    fs::remove_all(Root());
    fs::create_directories(Root());
    for (const char* entry :
         {"scenes", "levels", "prefabs", "anim", "audio", "art", "fonts", "achievements.json"})
        if (fs::exists(content / entry)) fs::create_symlink(content / entry, Root() / entry);
    fs::copy_file(content / "build.json", Root() / "build.json");
    engine::Resources::SetContentRoot(Root().string());
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(Root(), ec);
    });
}

// Reads a scene or level; one that reads is built and runs a few frames (its bodies step).
void SceneOrLevelText(std::string_view text) {
    std::string error;
    std::unique_ptr<engine::SceneData> data = engine::SceneLoader::ReadSceneText(text, "fuzz.json", error);
    if (!data) return;
    engine::Engine e;
    std::unique_ptr<engine::Scene> scene = engine::SceneLoader::BuildScene(*data, -1, error);
    if (!scene) return;
    e.QueueActiveScene(std::move(scene));
    for (int frame = 0; frame < 4; ++frame) e.RunFrame(1.0f / 60);
}

void PrefabText(std::string_view text) {
    const fs::path file = Root() / "fuzz-prefab.json";
    WriteFile(file, text);
    std::string error;
    std::unique_ptr<engine::SceneData> data = engine::SceneLoader::ReadPrefab(file.string(), error);
    if (!data) return;
    // Placed in a scene of its own, as a level places it.
    engine::Engine e;
    std::unique_ptr<engine::Scene> scene = engine::SceneLoader::BuildScene(*data, -1, error);
    if (scene) e.QueueActiveScene(std::move(scene));
    e.RunFrame(1.0f / 60);
}

void ControllerText(std::string_view text) {
    std::string error;
    engine::Engine e;  // clips may name sprites and operations
    (void)engine::AnimatorController::Parse(std::string(text), "fuzz", "fuzz.json", error);
}

void ClipText(std::string_view text) {
    std::string error;
    engine::ContentReader::Json json;
    if (!engine::ContentReader::Parse(text, "fuzz.json", json, error)) return;
    engine::Engine e;
    (void)engine::AnimationClip::FromJson(json, "fuzz", "fuzz.json", error);
}

void RecipeText(std::string_view text) {
    engine::SoundRecipe recipe;
    std::string error;
    if (engine::SoundRecipe::Parse(std::string(text), recipe, error)) (void)engine::Synth::Render(recipe);
}

void AchievementsText(std::string_view text) {
    const fs::path file = Root() / "fuzz-achievements.json";
    WriteFile(file, text);
    engine::Engine e;
    engine::AchievementsService service{std::string()};
    service.Activate(file.string());
}

void BuildListText(std::string_view text) {
    const fs::path list = Root() / "build.json";
    const fs::path game = Root() / "game-build.json";
    if (!fs::exists(game)) fs::copy_file(list, game);
    WriteFile(list, text);
    const std::vector<std::string> layers = engine::SortingLayers::Names();
    {
        engine::Engine e;
        e.GetSystem<engine::SceneManager>();
        int count = engine::SceneManager::sceneCountInBuildSettings();
        for (int i = 0; i < count && i < 64; ++i)
            (void)engine::SceneManager::BuildIndexOf(engine::SceneManager::ScenePath(i));
    }
    // The next input starts from the game's build list and layers.
    fs::copy_file(game, list, fs::copy_options::overwrite_existing);
    engine::SortingLayers::Define(layers);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size == 0) return 0;
    const auto kind = static_cast<Kind>(bytes[0] % kKinds);
    std::string_view text(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    switch (kind) {
        case SceneOrLevel:
            SceneOrLevelText(text);
            break;
        case Prefab:
            PrefabText(text);
            break;
        case Controller:
            ControllerText(text);
            break;
        case Clip:
            ClipText(text);
            break;
        case Recipe:
            RecipeText(text);
            break;
        case Achievements:
            AchievementsText(text);
            break;
        case BuildList:
            BuildListText(text);
            break;
        case kKinds:
            break;
    }
    return 0;
}
