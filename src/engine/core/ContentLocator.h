#pragma once
#include <filesystem>
#include <string>

namespace engine {

/// Finds the game's content folder from where the running program lies, so that neither the
/// game nor a tool carries the path of the machine it was built on.
///
/// Looked for, in order: `../share/quickhop` beside the program's folder (an installed game:
/// `<prefix>/bin/quickhop`, `<prefix>/share/quickhop`); then, in the program's folder and every
/// folder above it, a build tree's `quickhop-content-path.txt` (one line: the content folder the
/// build was configured with) or a source tree's `content/`. A folder counts as content only when
/// it holds `build.json`.
class ContentLocator {
public:
    /// Name of the file the build writes at the top of its build tree (never installed).
    static constexpr const char* kBuildTreeFile = "quickhop-content-path.txt";

    struct Result {
        std::string root;   ///< the content folder; empty when none was found
        std::string error;  ///< one line naming where it looked, when `root` is empty
    };

    /// Looks for the content of the program at `executable` (an absolute path).
    static Result Find(const std::filesystem::path& executable);
    /// The content folder for this process: $QUICKHOP_CONTENT when set and not empty, else
    /// `Find(ExecutablePath())`. Computed on each call; any thread.
    static Result ForThisProgram();
    /// The absolute path of the running program (/proc/self/exe); empty where it cannot be read.
    static std::filesystem::path ExecutablePath();
};

}  // namespace engine
