/*
 * Tries the installed layout first, then climbs from the program's folder to the root, testing
 * each folder for a pointer file before a content folder. The first match wins. File checks take
 * an error_code, so a folder that cannot be queried counts as no match instead of throwing.
 */
#include "engine/core/ContentLocator.h"

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace engine {
namespace {
namespace fs = std::filesystem;

bool HoldsContent(const fs::path& dir) {
    std::error_code ec;
    return fs::is_regular_file(dir / "build.json", ec);
}

// The folder named on the first line of a build tree's pointer file, if it holds content.
fs::path FromBuildTreeFile(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    fs::path dir(line);
    return dir.is_absolute() && HoldsContent(dir) ? dir : fs::path();
}
}  // namespace

ContentLocator::Result ContentLocator::Find(const fs::path& executable) {
    Result result;
    if (executable.empty()) {
        result.error = "cannot tell where this program lies, so its content was not found";
        return result;
    }
    std::error_code ec;
    fs::path dir = fs::weakly_canonical(executable, ec).parent_path();
    // If links cannot be resolved, the path as given still provides a starting point.
    if (ec) dir = executable.parent_path();

    // For /opt/game/bin/quickhop this is /opt/game/share/quickhop.
    fs::path installed = dir.parent_path() / "share" / "quickhop";
    if (HoldsContent(installed)) {
        result.root = installed.lexically_normal().string();
        return result;
    }
    for (fs::path at = dir; !at.empty(); at = at.parent_path()) {
        std::error_code fileEc;
        if (fs::is_regular_file(at / kBuildTreeFile, fileEc)) {
            fs::path found = FromBuildTreeFile(at / kBuildTreeFile);
            // A pointer to a folder without content does not end the search; this folder's own
            // content/ is tried next.
            if (!found.empty()) {
                result.root = found.lexically_normal().string();
                return result;
            }
        }
        if (HoldsContent(at / "content")) {
            result.root = (at / "content").lexically_normal().string();
            return result;
        }
        // The root is its own parent, so without this the climb would not end.
        if (at == at.root_path()) break;
    }
    result.error = "cannot find the game's content: no " + installed.lexically_normal().string() +
                   " and no content/ folder above " + dir.string();
    return result;
}

ContentLocator::Result ContentLocator::ForThisProgram() {
    // The override is returned as given, without looking for build.json.
    if (const char* env = std::getenv("QUICKHOP_CONTENT"); env && *env) return {std::string(env), {}};
    return Find(ExecutablePath());
}

fs::path ContentLocator::ExecutablePath() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

}  // namespace engine
