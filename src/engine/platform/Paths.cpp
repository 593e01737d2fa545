/*
 * Keeps one process-wide directory string and builds file paths from it. SetDataDirectory trims
 * and stores the string, DataDirectory returns it, and DataFile creates the directory on demand
 * before joining the file name. An empty string means "none" in every result here, so callers test
 * for empty before they use a path.
 */
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace engine {
namespace {
std::string& DataDirectoryStorage() {
    static std::string directory;
    return directory;
}

bool IsAbsolute(const char* path) {
    return path && path[0] == '/';
}
}  // namespace

std::string Paths::DefaultDataDirectory() {
    // XDG base directories: a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (IsAbsolute(xdg)) return std::string(xdg) + "/quickhop";
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) return std::string(home) + "/.local/share/quickhop";
    return {};
}

// Trailing slashes go because DataFile adds its own: "/data//" is stored as "/data". The size test
// keeps the root "/" from becoming empty, which would mean no directory.
void Paths::SetDataDirectory(std::string directory) {
    while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
    DataDirectoryStorage() = std::move(directory);
}

const std::string& Paths::DataDirectory() {
    return DataDirectoryStorage();
}

std::string Paths::DataFile(std::string_view fileName) {
    const std::string& dir = DataDirectory();
    if (dir.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        Log::Error("cannot create the data directory " + dir + (ec ? ": " + ec.message() : std::string()));
        return {};
    }
    return dir + "/" + std::string(fileName);
}

std::string Paths::ContentDirectory() {
    return Resources::ContentRoot();
}

}  // namespace engine
