#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Where the game keeps its files on this device. Process-wide setting, main thread.
///
/// By default no data directory is set: the services then run headless (the key-value store and
/// the achievements live in memory, analytics lines are only kept in memory and logged), so a test
/// or a tool never touches the player's real progress. The executable sets the directory at start:
/// `--data-dir` when given, else `DefaultDataDirectory()`.
class Paths {
public:
    /// The XDG location: `$XDG_DATA_HOME/quickhop` when XDG_DATA_HOME is set to an absolute path,
    /// else `$HOME/.local/share/quickhop`. Empty when neither variable gives a usable path.
    static std::string DefaultDataDirectory();

    /// Sets the data directory for services opened from now on (services already open keep
    /// their files). Empty means none: headless, in-memory services. The directory is created
    /// when a service first needs it.
    static void SetDataDirectory(std::string directory);
    /// The configured data directory; empty when none is set.
    static const std::string& DataDirectory();
    static bool HasDataDirectory() { return !DataDirectory().empty(); }

    /// Path of `fileName` inside the data directory, creating the directory if needed. Empty
    /// when no directory is set or it cannot be created (logged once per call as an error).
    static std::string DataFile(std::string_view fileName);

    /// The game's content folder (scenes, levels, achievements.json): `Resources::ContentRoot()`.
    static std::string ContentDirectory();
};

}  // namespace engine
