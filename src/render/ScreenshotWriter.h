#pragma once
#include <string>
#include <string_view>

struct SDL_Renderer;

namespace render {

/// Writes the frame being drawn to PNG files, only inside one configured folder.
class ScreenshotWriter {
public:
    /// Where a capture asked for as `requested` goes: the file name part of it (directories are
    /// dropped, whatever the game asked for) inside `folder`, with ".png" added when missing.
    /// Empty, with `error` set, for a name that is empty, "." or contains "..", or holds control
    /// characters. Does not touch the file system.
    static std::string TargetPath(const std::string& folder, std::string_view requested, std::string& error);

    /// Reads the renderer's current target (before it is presented) and saves it as a PNG at
    /// `path`, creating the parent folder when needed. The picture is written to a new file in
    /// that folder and renamed into place, so whatever stood at `path` (a link to another file
    /// included) is replaced, never written through, and a failed capture leaves it as it was.
    /// False with `error` set on failure.
    static bool Save(SDL_Renderer* renderer, const std::string& path, std::string& error);
};

}  // namespace render
