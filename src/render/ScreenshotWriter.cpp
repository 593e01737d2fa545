#include "render/ScreenshotWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {
// Writes `surface` as a PNG into `file` (an open stream of our own); false with `error` set.
bool WritePng(SDL_Surface* surface, FILE* file, const std::string& path, std::string& error) {
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_FALSE);
    if (!rw) {
        error = std::string("cannot write ") + path + ": " + SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG_RW(surface, rw, 0) == 0;
    if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
    SDL_RWclose(rw);  // leaves `file` open
    if (ok && (std::fflush(file) != 0 || std::ferror(file) || fsync(fileno(file)) != 0)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ok = false;
    }
    return ok;
}
}  // namespace

bool ScreenshotWriter::Save(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("cannot read the screen size: ") + SDL_GetError();
        return false;
    }
    std::error_code ec;
    std::filesystem::path target(path);
    std::filesystem::path parent = target.parent_path();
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
        // The picture goes into a new file of its own beside the target (mkstemp never opens an
        // existing file or follows a link), which is then renamed over the target: whatever
        // stands at the target, a link included, is replaced and never written through.
        std::string temp = (parent / ("." + target.filename().string() + ".XXXXXX")).string();
        int fd = mkstemp(temp.data());
        FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!file) {
            error = "cannot write " + path + ": " + std::strerror(errno);
            if (fd >= 0) close(fd);
            ok = false;
        } else {
            fchmod(fd, 0644);  // a picture like any other, not mkstemp's private file
            ok = WritePng(s, file, path, error);
            if (std::fclose(file) != 0 && ok) {
                error = "cannot write " + path + ": " + std::strerror(errno);
                ok = false;
            }
            if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
                error = "cannot write " + path + ": " + std::strerror(errno);
                ok = false;
            }
            if (!ok) std::remove(temp.c_str());
        }
    }
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace render
