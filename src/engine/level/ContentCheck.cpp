#include "engine/level/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/level/LevelLoader.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

std::vector<ContentCheck::SceneRule>& SceneRules() {
    static std::vector<ContentCheck::SceneRule> rules;
    return rules;
}

std::vector<std::string> JsonFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Canonical(const std::string& file) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(file, ec);
    return ec ? file : p.string();
}

// The build list's entries as full paths (empty on failure, with the problem in `errors`).
std::vector<std::string> BuildList(std::vector<std::string>& errors) {
    std::string file = Resources::ContentPath("build.json");
    std::ifstream in(file);
    if (!in) {
        errors.push_back(file + ": cannot open the build list");
        return {};
    }
    std::vector<std::string> out;
    try {
        nlohmann::json j = nlohmann::json::parse(in, nullptr, true, true);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
            errors.push_back(file + ": /scenes: expected a list of scene files");
            return {};
        }
        for (size_t i = 0; i < j["scenes"].size(); ++i) {
            const nlohmann::json& e = j["scenes"][i];
            if (!e.is_string() || e.get<std::string>().empty()) {
                errors.push_back(file + ": /scenes/" + std::to_string(i) + ": expected a scene file path");
                return {};
            }
            out.push_back(Resources::ContentPath(e.get<std::string>()));
        }
    } catch (const nlohmann::json::exception& e) {
        errors.push_back(file + ": bad JSON: " + e.what());
        return {};
    }
    return out;
}

// A level in the build list must carry the number of its place: level n at build index n + 1.
void CheckLevelNumber(const std::string& file, int buildIndex, std::vector<std::string>& errors) {
    std::ifstream in(file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
    if (j.is_discarded() || !j.is_object() || !j.contains("map")) return;  // not a level
    int expected = buildIndex - 1;
    std::string where = file + ": build index " + std::to_string(buildIndex) + ": ";
    if (expected < 1) {
        errors.push_back(where + "a level cannot stand at build index 0 (boot) or 1 (menu)");
    } else if (!j.contains("number")) {
        errors.push_back(where + "the level has no \"number\" (expected " + std::to_string(expected) + ")");
    } else if (j["number"] != expected) {
        errors.push_back(where + "the level's \"number\" is " + j["number"].dump() + ", its place says " +
                         std::to_string(expected));
    }
}
}  // namespace

std::vector<std::string> ContentCheck::SceneFiles(std::vector<std::string>& errors) {
    std::vector<std::string> files = BuildList(errors);
    for (const char* folder : {"scenes", "levels"})
        for (std::string& f : JsonFiles(Resources::ContentPath(folder))) files.push_back(std::move(f));
    std::set<std::string> seen;
    std::vector<std::string> unique;
    for (std::string& f : files)
        if (seen.insert(Canonical(f)).second) unique.push_back(std::move(f));
    return unique;
}

void ContentCheck::AddSceneRule(SceneRule rule) {
    if (rule) SceneRules().push_back(std::move(rule));
}

void ContentCheck::ClearSceneRules() {
    SceneRules().clear();
}

std::vector<std::string> ContentCheck::Run() {
    std::vector<std::string> errors;
    std::vector<std::string> list = BuildList(errors);
    errors.clear();  // SceneFiles reports the build list's own problems
    for (const std::string& file : SceneFiles(errors)) {
        auto at = std::find(list.begin(), list.end(), file);
        int buildIndex = at == list.end() ? -1 : static_cast<int>(at - list.begin());
        std::string error;
        if (!fs::exists(file)) {
            errors.push_back(file + ": missing (build index " + std::to_string(buildIndex) + ")");
            continue;
        }
        std::unique_ptr<Scene> scene = SceneLoader::LoadScene(file, buildIndex, error);
        if (!scene) {
            errors.push_back(error);
            continue;
        }
        if (buildIndex >= 0) CheckLevelNumber(file, buildIndex, errors);
        for (const SceneRule& rule : SceneRules()) rule(*scene, file, errors);
    }
    for (const std::string& file : JsonFiles(Resources::ContentPath("prefabs"))) {
        std::string name = fs::path(file).stem().string(), why;
        const Prefab* prefab = Prefab::Load(name, &why);
        if (!prefab) {
            errors.push_back(Prefab::LoadProblem(name, why));
            continue;
        }
        if (const std::string& problem = prefab->Check(); !problem.empty()) errors.push_back(problem);
    }
    return errors;
}

}  // namespace engine
