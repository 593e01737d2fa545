/*
 * Turns the SVG icon in the content folder into an RGBA surface and hands it to an SDL window.
 * Apply asks Path for the file, has Rasterise draw it, and frees the surface once SDL has copied
 * it.
 */
#include "render/WindowIcon.h"

#include <SDL_image.h>

#include "engine/core/Resources.h"

namespace render {

std::string WindowIcon::Path() {
    return engine::Resources::ContentPath("art/app_icon.svg");
}

SDL_Surface* WindowIcon::Rasterise(const std::string& path, int size, std::string& error) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        error = "cannot read the icon " + path + ": " + SDL_GetError();
        return nullptr;
    }
    SDL_Surface* drawn = IMG_LoadSizedSVG_RW(file, size, size);
    // IMG_LoadSizedSVG_RW leaves the stream open, so it is closed here, before the result is
    // checked, on success and failure alike.
    SDL_RWclose(file);
    if (!drawn) {
        error = "cannot draw the icon " + path + ": " + IMG_GetError();
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) error = std::string("cannot convert the icon: ") + SDL_GetError();
    return rgba;
}

bool WindowIcon::Apply(SDL_Window* window, std::string& error) {
    SDL_Surface* icon = Rasterise(Path(), kSize, error);
    if (!icon) return false;
    SDL_SetWindowIcon(window, icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace render
