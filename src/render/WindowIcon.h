#pragma once
#include <string>

#include <SDL.h>

namespace render {

/// The game's icon (content/art/app_icon.svg, the same picture the desktop's menu shows) on the
/// window's title bar and in the task switcher.
class WindowIcon {
public:
    /// Pixels across the picture handed to the window; the desktop scales it from there.
    static constexpr int kSize = 128;

    /// The icon's file in the content folder.
    static std::string Path();
    /// The SVG at `path` drawn at `size` × `size` pixels as 32-bit RGBA. Null, with `error` set,
    /// when it cannot be read. The caller owns the surface (SDL_FreeSurface).
    static SDL_Surface* Rasterise(const std::string& path, int size, std::string& error);
    /// Gives `window` the game's icon. False, with `error` set, when the picture cannot be read;
    /// the window then keeps the desktop's default icon.
    static bool Apply(SDL_Window* window, std::string& error);
};

}  // namespace render
