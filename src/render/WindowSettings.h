#pragma once
#include <string>

namespace render {

/// The window's size and mode as the player left it, kept in a small JSON file in the data
/// directory ("window.json") so the next start opens the same way.
struct WindowSettings {
    int width = 1280;  ///< window points
    int height = 720;
    bool fullscreen = false;

    /// Reads `path`; false (and the defaults kept) when it is absent, or damaged (then with one
    /// warning in the log naming the file and the problem).
    bool Load(const std::string& path);
    /// Writes `path` atomically (temporary file, then rename). False on failure.
    bool Save(const std::string& path) const;
};

}  // namespace render
