/*
 * Gathers the scene, level and prefab files, tries to build each one and returns the problems as
 * lines of text. `Run` takes the files from `SceneFiles`, looks up each one's place in the build
 * list, loads it, then checks its level number and hands the built scene to the registered rules;
 * prefabs follow in a second pass. A failure adds a message and moves on, so one bad file does not
 * hide the next. The rules sit in one static list, so they have to be added before `Run`.
 */
#include "engine/level/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/core/ContentReader.h"
#include "engine/core/Prefab.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneLoader.h"
#include "engine/level/LevelLoader.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// A missing folder gives an empty list, not an error. Subfolders are not entered, and the sort is
// needed because a directory iterator promises no order.
std::vector<std::string> JsonFiles(const std::string& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return out;
    // The error-code forms throughout: an entry that vanishes or cannot be inspected is skipped.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (std::error_code e; it->is_regular_file(e) && it->path().extension() == ".json")
            out.push_back(it->path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Used only to compare paths; `weakly_canonical` also accepts files that do not exist, which a
// build list may name.
std::string Canonical(const std::string& file) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(file, ec);
    return ec ? file : p.string();
}

// The build list's entries as full paths (empty on failure, with the problem in `errors`).
std::vector<std::string> BuildList(std::vector<std::string>& errors) {
    std::string file = Resources::ContentPath("build.json"), error;
    ContentReader::Json j;
    if (!ContentReader::ReadObject(file, "the build list {\"scenes\": [...]}", j, error)) {
        errors.push_back(error);
        return {};
    }
    if (!j.contains("scenes") || !j["scenes"].is_array()) {
        errors.push_back(ContentReader::Message(file, "/scenes", "expected a list of scene files"));
        return {};
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        const ContentReader::Json& e = j["scenes"][i];
        if (!e.is_string() || e.get<std::string>().empty()) {
            errors.push_back(ContentReader::Message(file, ContentReader::Pointer("/scenes", i),
                                                    "expected a scene file path"));
            // One bad entry drops the whole list, so no file is then checked against a place in
            // it.
            return {};
        }
        out.push_back(Resources::ContentPath(e.get<std::string>()));
    }
    return out;
}

// A level in the build list must carry the number of its place, as the game's level rules number
// them (level n at build index n - 1 + the first level's index).
void CheckLevelNumber(const std::string& file, int buildIndex, std::vector<std::string>& errors) {
    const int first = LevelLoader::Rules().firstLevelBuildIndex;
    if (first < 0) return;
    ContentReader::Json j;
    std::string ignored;  // the file has just loaded: it reads
    if (!ContentReader::Read(file, j, ignored) || !LevelLoader::IsLevel(j)) return;  // not a level
    // With the first level at build index 2, index 2 expects number 1 and index 5 expects 4; index
    // 1 gives 0, which lies before the first level.
    int expected = buildIndex - first + 1;
    std::string where = file + ": build index " + std::to_string(buildIndex) + ": ";
    if (expected < 1) {
        errors.push_back(where + "no level can stand before build index " + std::to_string(first));
    } else if (!j.contains("number")) {
        errors.push_back(where + "the level has no \"number\" (expected " + std::to_string(expected) + ")");
    } else if (j["number"] != expected) {
        errors.push_back(where + "the level's \"number\" is " + j["number"].dump() + ", its place says " +
                         std::to_string(expected));
    }
}
std::vector<std::pair<std::string, ContentCheck::SceneRule>>& Rules() {
    // Built on first use, so a rule can be added even while other static objects are being set up.
    static std::vector<std::pair<std::string, ContentCheck::SceneRule>> rules;
    return rules;
}
}  // namespace

void ContentCheck::AddSceneRule(std::string name, SceneRule rule) {
    // Calling an empty `std::function` throws, so one is never stored.
    if (!rule) return;
    for (auto& [n, r] : Rules())
        if (n == name) {
            // Replaced in place, so the order in which the rules run does not change.
            r = std::move(rule);
            return;
        }
    Rules().emplace_back(std::move(name), std::move(rule));
}

std::vector<std::string> ContentCheck::SceneFiles(std::vector<std::string>& errors) {
    // The build list goes in first, so for a file that is also in a folder the list's spelling is
    // the one kept; `Run` finds the build index by comparing exactly that text.
    std::vector<std::string> files = BuildList(errors);
    for (const char* folder : {"scenes", "levels"})
        for (std::string& f : JsonFiles(Resources::ContentPath(folder))) files.push_back(std::move(f));
    std::set<std::string> seen;
    std::vector<std::string> unique;
    for (std::string& f : files)
        if (seen.insert(Canonical(f)).second) unique.push_back(std::move(f));
    return unique;
}

void ContentCheck::ClearSceneRules() {
    Rules().clear();
}

std::vector<std::string> ContentCheck::Run() {
    std::vector<std::string> errors;
    std::vector<std::string> list = BuildList(errors);
    errors.clear();  // SceneFiles reports the build list's own problems
    for (const std::string& file : SceneFiles(errors)) {
        auto at = std::find(list.begin(), list.end(), file);
        int buildIndex = at == list.end() ? -1 : static_cast<int>(at - list.begin());
        std::string error;
        std::error_code ec;  // a path the system refuses (too long) is as missing as an absent file
        if (!fs::exists(file, ec)) {
            errors.push_back(file + ": missing (build index " + std::to_string(buildIndex) + ")");
            continue;
        }
        std::unique_ptr<Scene> scene = SceneLoader::LoadScene(file, buildIndex, error);
        if (!scene) {
            errors.push_back(error);
            continue;
        }
        if (buildIndex >= 0) CheckLevelNumber(file, buildIndex, errors);
        // Rules also see files that are not listed, with index -1; the number check above is for
        // listed ones alone.
        for (const auto& [name, rule] : Rules()) rule(file, buildIndex, *scene, errors);
    }
    for (const std::string& file : JsonFiles(Resources::ContentPath("prefabs"))) {
        // Prefabs are loaded by name, so the loader is given the file's name without folder or
        // `.json`.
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
