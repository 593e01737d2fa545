#include "render/ScreenshotWriter.h"

#include <algorithm>
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>

namespace render {

std::string ScreenshotWriter::TargetPath(const std::string& folder, std::string_view requested,
                                         std::string& error) {
    size_t slash = requested.find_last_of("/\\");
    std::string name(slash == std::string_view::npos ? requested : requested.substr(slash + 1));
    if (name.empty() || name == "." || name.find("..") != std::string::npos) {
        error = "refused screenshot name '" + std::string(requested) + "'";
        return {};
    }
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        error = "refused screenshot name with control characters";
        return {};
    }
    if (folder.empty()) {
        error = "no screenshot folder configured";
        return {};
    }
    auto lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (lower.size() < 4 || lower.compare(lower.size() - 4, 4, ".png") != 0) name += ".png";
    return (std::filesystem::path(folder) / name).string();
}

bool ScreenshotWriter::Save(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("cannot read the screen size: ") + SDL_GetError();
        return false;
    }
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = "cannot create " + parent.string() + ": " + ec.message();
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok) error = std::string("cannot read the screen: ") + SDL_GetError();
    if (ok) {
        // The screen is opaque; make the picture so as well.
        auto* px = static_cast<uint32_t*>(s->pixels);
        for (int i = 0; i < w * h; ++i) px[i] |= 0xFF000000u;
        if (IMG_SavePNG(s, path.c_str()) != 0) {
            error = "cannot write " + path + ": " + IMG_GetError();
            ok = false;
        }
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace render
