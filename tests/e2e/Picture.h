#pragma once
// A PNG read back for checking what was drawn.
#include <cstdint>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

struct Pixel {
    int r, g, b;
    /// 0xRRGGBB.
    uint32_t Rgb() const { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        SDL_Surface* raw = IMG_Load(path.c_str());
        if (raw) {
            s_ = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(raw);
        }
    }
    ~Picture() {
        if (s_) SDL_FreeSurface(s_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return s_ != nullptr; }
    int width() const { return s_->w; }
    int height() const { return s_->h; }
    /// Pixel at (x, y), top-left origin.
    Pixel At(int x, int y) const {
        uint32_t v = static_cast<const uint32_t*>(s_->pixels)[y * (s_->pitch / 4) + x];
        return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
    }
    /// Colours seen in the rectangle [x0, x1) × [y0, y1), every `step`-th pixel each way.
    std::set<uint32_t> Colours(int x0, int y0, int x1, int y1, int step = 1) const {
        std::set<uint32_t> seen;
        for (int y = y0; y < y1; y += step)
            for (int x = x0; x < x1; x += step) seen.insert(At(x, y).Rgb());
        return seen;
    }
    int DistinctColours() const { return static_cast<int>(Colours(0, 0, width(), height(), 3).size()); }

private:
    SDL_Surface* s_ = nullptr;
};
